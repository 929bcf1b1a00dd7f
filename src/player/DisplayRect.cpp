/*
 * Sizes a box from the display size index and shrinks it into the screen. It then fits the clip
 * into the box, keeping its aspect, and centres the result.
 */
#include "DisplayRect.h"

#include <algorithm>
#include <climits>

namespace {

int32_t floorDiv(int32_t a, int32_t b)
{
    const int32_t q = a / b;
    // Rounds toward minus infinity: floorDiv(-7, 2) is -4 where plain division gives -3.
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

} // namespace

TRect DisplayRect(int32_t w, int32_t h, uint8_t displaySize, int32_t screenW, int32_t screenH)
{
    if (w <= 0 || h <= 0)
        return {0, 0, 1, 1};
    int64_t boxW = 0, boxH = 0;
    switch (displaySize) {
    case 0:
        boxW = w, boxH = h;
        break;
    case 1:
        // Doubling in 64 bits keeps a width above 2^30 from overflowing.
        boxW = int64_t(w) * 2, boxH = int64_t(h) * 2;
        break;
    case 2:
        boxW = w / 2, boxH = h / 2;
        break;
    case 3:
        boxW = screenW / 4, boxH = screenH / 4;
        break;
    case 4:
        boxW = screenW / 2, boxH = screenH / 2;
        break;
    case 5:
        // Divided before multiplying: a 1366-pixel screen gives 341 * 3 = 1023.
        boxW = (screenW / 4) * 3, boxH = (screenH / 4) * 3;
        break;
    default:
        boxW = screenW, boxH = screenH;
        break;
    }
    // A box larger than the screen shrinks to the screen, its own aspect kept.
    if (boxW > screenW || boxH > screenH) {
        const TRect fitted = FitRect(int32_t(std::min<int64_t>(boxW, INT32_MAX)),
                                     int32_t(std::min<int64_t>(boxH, INT32_MAX)), screenW, screenH);
        boxW = fitted.Width();
        boxH = fitted.Height();
    }
    int32_t clipW = int32_t(boxW), clipH = int32_t(boxH);
    // A clip already the size of the box skips fitting: 640 x 480 on a 1920 x 1080 screen at index
    // 0 lands at (640, 300).
    if (w != boxW || h != boxH) {
        const TRect fitted = FitRect(w, h, int32_t(boxW), int32_t(boxH));
        clipW = fitted.Width();
        clipH = fitted.Height();
    }
    TRect r;
    r.Left = floorDiv(screenW - clipW, 2);
    r.Top = floorDiv(screenH - clipH, 2);
    r.Right = r.Left + clipW;
    r.Bottom = r.Top + clipH;
    return r;
}
