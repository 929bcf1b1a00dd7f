/*
 * Stateless helpers: MulDiv does the rounded 64-bit scaling that FitRect uses to fit a picture
 * into an area, MediaKindOf sorts a file name by its lower-cased extension against fixed pattern
 * lists, and FindSkin looks a name up in SkinNames.
 */
#include "Globe.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

int32_t MulDiv(int32_t number, int32_t numerator, int32_t denominator)
{
    if (denominator == 0)
        return -1;
    const int64_t product = int64_t(number) * int64_t(numerator);
    // Adding half the divisor before dividing rounds the magnitude to nearest: 7*1/2 gives (7+1)/2
    // = 4, and -7*1/2 gives the same 4 made negative, -4.
    const int64_t magnitude = (std::llabs(product) + std::llabs(denominator) / 2) / std::llabs(denominator);
    const bool negative = (product < 0) != (denominator < 0);
    if (magnitude > INT32_MAX)
        return -1; // overflow, as MulDiv reports it
    return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

MediaKind MediaKindOf(const std::string &fileName)
{
    std::string ext = ExtractFileExt(fileName);
    if (ext.empty())
        return mkNone;
    // Only ASCII capitals are lowered, so ".JPG" matches the lower-case lists.
    for (char &c : ext)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    // A substring test, so partial extensions such as ".tif" or ".jpe" match too.
    static const struct {
        const char *list;
        MediaKind kind;
    } lists[] = {
        {"*.bmp;*.rle;*.dib;*.jpg;*.jpeg;*.wmf;*.emf;*.tiff;*.psd;*.gif", mkImage},
        {"*.swf", mkFlash},
        {"*.mpg;*.mpeg;*.wmv;*.avi;*.asf;*.mov", mkVideo},
        {"*.rm;*.ram", mkRealMedia},
        {"*.mp3;*.wav;*.mid;*.smi;*.wma", mkMusic},
    };
    // The lists are tried in order, so the first list that contains the extension decides.
    for (const auto &entry : lists)
        if (std::string_view(entry.list).find(ext) != std::string_view::npos)
            return entry.kind;
    return mkNone;
}

TRect FitRect(int32_t srcWidth, int32_t srcHeight, int32_t areaWidth, int32_t areaHeight)
{
    if (srcWidth <= 0 || srcHeight <= 0 || areaWidth <= 0 || areaHeight <= 0)
        return {};
    int32_t w = srcWidth;
    int32_t h = srcHeight;
    // Width is fitted first, then height if the result is too tall. Source 100x200 into 400x300: h
    // = 800 > 300, so w = MulDiv(400, 300, 800) = 150, h = 300, and the rectangle is (125,
    // 0)-(275, 300).
    if (srcWidth != areaWidth) {
        w = areaWidth;
        h = MulDiv(srcHeight, areaWidth, srcWidth);
    }
    if (h > areaHeight) {
        w = MulDiv(w, areaHeight, h);
        h = areaHeight;
    }
    TRect r;
    r.Left = (areaWidth - w) / 2;
    r.Top = (areaHeight - h) / 2;
    r.Right = r.Left + w;
    r.Bottom = r.Top + h;
    return r;
}

std::optional<int> FindSkin(const std::string &name)
{
    for (size_t i = 0; i < SkinNames.size(); ++i)
        if (name == SkinNames[i])
            return static_cast<int>(i);
    return std::nullopt;
}
