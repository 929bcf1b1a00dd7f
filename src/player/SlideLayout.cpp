/*
 * Works out image-slide arithmetic from the package settings and the shared generator.
 * TransitionCursor is the process-wide cursor that list-order choices advance.
 */
#include "SlideLayout.h"
#include "PlayerRandom.h"
#include "app/Globe.h"

#include <algorithm>
#include <cstdint>

int32_t TransitionCursor = 0;

int ChooseTransitionStyle(const int32_t *transitions, int32_t count, uint8_t transitionOrder,
                          int32_t &cursor)
{
    if (count <= 0)
        return 0;
    switch (transitionOrder) {
    case 0:
        // A cursor past the end, e.g. after the list shrank, restarts the list.
        if (cursor >= count || cursor < 0)
            cursor = 0;
        // Masking keeps the style in 0..255 whatever the stored value.
        return transitions[cursor++] & 0xFF;
    case 1:
        return transitions[RandomBelow(count)] & 0xFF;
    default:
        return 0;
    }
}

SlidePoint RandomPlacement(int32_t w, int32_t h, int32_t screenW, int32_t screenH)
{
    SlidePoint p;
    // A picture as wide as the screen or wider keeps X at 0.
    if (w < screenW)
        p.X = RandomBelow(screenW - w); // 0 .. screenW - w - 1
    if (h < screenH)
        p.Y = RandomBelow(screenH - h);
    return p;
}

SlidePoint CentredPlacement(int32_t w, int32_t h, int32_t screenW, int32_t screenH)
{
    // Division truncates toward zero, so an overhang is split evenly on both sides.
    return {(screenW - w) / 2, (screenH - h) / 2};
}

SlideSize TargetSize(int32_t loadedW, int32_t loadedH, int32_t screenW, int32_t screenH,
                     bool enlargeFit)
{
    if (!enlargeFit)
        return {loadedW, loadedH};
    const TRect r = FitRect(loadedW, loadedH, screenW, screenH);
    return {r.Width(), r.Height()};
}

int32_t RemainingInterval(int32_t imageIntervalSeconds, uint32_t elapsedMs)
{
    const int64_t full = int64_t(imageIntervalSeconds) * 1000;
    // E.g. 5 s with 1200 ms elapsed leaves 3800 ms; 6000 ms elapsed gives 100.
    if (int64_t(elapsedMs) < full)
        return int32_t(std::min<int64_t>(full - int64_t(elapsedMs), INT32_MAX));
    return 100;
}
