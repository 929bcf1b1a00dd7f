/*
 * Tells a Flash movie that stalled or looped from one still playing.
 */
#include "FlashRules.h"

int32_t LastFlashFrame = 0;

bool FlashMovieEnded(int32_t frame, int32_t &lastFrame)
{
    if (frame <= lastFrame) {
        lastFrame = 0;
        return true;
    }
    lastFrame = frame;
    return false;
}
