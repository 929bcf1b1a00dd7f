#pragma once
// Arithmetic of image slides: transition choice, where a picture goes on the screen, and how long
// it stays.
#include <cstdint>

// Next position in the transition list for list order; process-wide, never reset.
extern int32_t TransitionCursor;

// The transition style (0..255) for the next image, from the package's list and order.
int ChooseTransitionStyle(const int32_t *transitions, int32_t count, uint8_t transitionOrder,
                          int32_t &cursor);

struct SlidePoint {
    int32_t X = 0, Y = 0;
    bool operator==(const SlidePoint &) const = default;
};

// A random top-left corner for a w x h picture that starts on the screen and, when it fits,
// lies wholly on it.
SlidePoint RandomPlacement(int32_t w, int32_t h, int32_t screenW, int32_t screenH);

// The centred top-left corner; a picture larger than the screen overhangs it equally.
SlidePoint CentredPlacement(int32_t w, int32_t h, int32_t screenW, int32_t screenH);

struct SlideSize {
    int32_t Width = 0, Height = 0;
    bool operator==(const SlideSize &) const = default;
};

// The size a loaded picture is resampled to: fitted into the screen, or its own size.
SlideSize TargetSize(int32_t loadedW, int32_t loadedH, int32_t screenW, int32_t screenH,
                     bool enlargeFit);

// Milliseconds the step timer waits after the transition: the rest of the image's interval, or
// 100 when composing took the whole interval. elapsedMs is an unsigned tick difference.
int32_t RemainingInterval(int32_t imageIntervalSeconds, uint32_t elapsedMs);
