#pragma once
// Where a clip of natural size w x h goes on a screenW x screenH screen for a display size
// index: 0 Original, 1 Double Original, 2 Half Original, 3 1/4 Screen, 4 1/2 Screen,
// 5 3/4 Screen, anything else Full Screen. Centred, never larger than the screen, aspect kept.
// A size of 0 or less gives the one-pixel rectangle at the top-left corner.
#include "app/Globe.h"

#include <cstdint>

TRect DisplayRect(int32_t w, int32_t h, uint8_t displaySize, int32_t screenW, int32_t screenH);
