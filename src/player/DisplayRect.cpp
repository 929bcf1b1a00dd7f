#include "DisplayRect.h"

#include <cstdint>

TRect DisplayRect(int32_t w, int32_t h, int32_t displaySize, int32_t screenW, int32_t screenH)
{
    if (w <= 0 || h <= 0)
        return {0, 0, 1, 1};
    int32_t bw, bh;
    switch (displaySize) {
    case 0: bw = w; bh = h; break;
    case 1:
        // A size too large to double is already larger than any screen: the same box shape.
        bw = w > INT32_MAX / 2 || h > INT32_MAX / 2 ? w : 2 * w;
        bh = w > INT32_MAX / 2 || h > INT32_MAX / 2 ? h : 2 * h;
        break;
    case 2: bw = w / 2; bh = h / 2; break;
    case 3: bw = screenW / 4; bh = screenH / 4; break;
    case 4: bw = screenW / 2; bh = screenH / 2; break;
    case 5: bw = screenW / 4 * 3; bh = screenH / 4 * 3; break;
    default: bw = screenW; bh = screenH; break;
    }
    if (bw > screenW || bh > screenH) {
        const TRect box = FitRect(bw, bh, screenW, screenH);
        bw = box.Width();
        bh = box.Height();
    }
    int32_t cw = bw, ch = bh;
    if (w != bw || h != bh) {
        const TRect clip = FitRect(w, h, bw, bh);
        cw = clip.Width();
        ch = clip.Height();
    }
    const int32_t left = (screenW - cw) / 2;
    const int32_t top = (screenH - ch) / 2;
    return {left, top, left + cw, top + ch};
}
