#pragma once
// Where a Flash movie or a video clip goes on the screen: its natural size scaled by the display
// size setting, centred on the screen.
#include "app/Globe.h"

#include <cstdint>

// Display size index: 0 Original, 1 Double Original, 2 Half Original, 3 1/4 Screen,
// 4 1/2 Screen, 5 3/4 Screen, 6 and above Full Screen.
// A natural size of 0 or less gives the one pixel at the top-left corner.
TRect DisplayRect(int32_t w, int32_t h, int32_t displaySize, int32_t screenW, int32_t screenH);
