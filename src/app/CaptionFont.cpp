#include "CaptionFont.h"

#include "CodePage.h"
#include "SystemColour.h"

#include <cmath>

namespace {

constexpr int kFallbackPointSize = 8;

uint8_t styleBitsOf(const QFont &f)
{
    uint8_t bits = 0;
    if (f.weight() >= QFont::DemiBold)
        bits |= fsBold;
    if (f.italic())
        bits |= fsItalic;
    if (f.underline())
        bits |= fsUnderline;
    if (f.strikeOut())
        bits |= fsStrikeOut;
    return bits;
}

int pointSizeOf(const QFont &f)
{
    if (f.pointSize() > 0)
        return f.pointSize();
    if (f.pointSizeF() > 0)
        return int(std::lround(f.pointSizeF()));
    return 0;
}

} // namespace

QFont ToQFont(const TCaptionFont &caption)
{
    QFont f;
    f.setFamily(DecodeCharsetText(caption.Name, caption.Charset));
    f.setPointSize(caption.Size > 0 ? caption.Size : kFallbackPointSize);
    f.setBold(caption.Style & fsBold);
    f.setItalic(caption.Style & fsItalic);
    f.setUnderline(caption.Style & fsUnderline);
    f.setStrikeOut(caption.Style & fsStrikeOut);
    return f;
}

TCaptionFont MergeFontChoice(const TCaptionFont &stored, const QFont &shown,
                             const QColor &shownColour, const QFont &chosen,
                             const QColor &chosenColour)
{
    TCaptionFont result = stored;

    if (chosen.family() != shown.family()) {
        // A name the package's code page cannot hold, or longer than a stored text may be,
        // cannot be written; the stored name stays.
        const auto bytes = EncodeCharsetText(chosen.family(), stored.Charset);
        if (bytes && !bytes->empty() && bytes->size() <= kMaxTextLength)
            result.Name = *bytes;
    }

    const int chosenSize = pointSizeOf(chosen);
    if (chosenSize != pointSizeOf(shown) && chosenSize > 0)
        result.Size = chosenSize;

    // Only the style bits the user changed are taken; bits the package sets beyond the four
    // known ones are kept.
    const uint8_t shownBits = styleBitsOf(shown);
    const uint8_t chosenBits = styleBitsOf(chosen);
    const uint8_t changed = shownBits ^ chosenBits;
    result.Style = uint8_t((stored.Style & ~changed) | (chosenBits & changed));

    if (chosenColour.rgb() != shownColour.rgb())
        result.Color = ToTColor(chosenColour);
    return result;
}
