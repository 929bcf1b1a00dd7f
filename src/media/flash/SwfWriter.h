#pragma once
// Writes small Flash movies: coloured rectangles moving across the stage over a number of frames.
// Used by `ssptool demo` and by the tests, which need movies of every version and shape. Free of
// Qt.
#include <cstdint>
#include <vector>

struct SwfShape {
    uint32_t Rgb = 0xFF0000;      // 0xRRGGBB
    int32_t Width = 40, Height = 40; // pixels
    int32_t FromX = 0, FromY = 0;  // top-left in the first frame, pixels
    int32_t ToX = 0, ToY = 0;      // top-left in the last frame, pixels
};

struct SwfMovieDesign {
    uint8_t Version = 8;
    int32_t Width = 320, Height = 240; // stage, pixels
    uint8_t FrameRate = 12;            // frames per second
    uint16_t Frames = 24;
    uint32_t BackgroundRgb = 0x000000;
    std::vector<SwfShape> Shapes;
    bool StopAtEnd = false;      // a stop() action in the last frame
    bool ActionScript3 = false;  // FileAttributes marks the movie as ActionScript 3 (version 9+)
    bool Compressed = false;     // "CWS": zlib after the first 8 bytes
    // Declared in the header but not written: for movies that claim more than they hold.
    int32_t DeclaredFrames = -1; // -1: the real count
    // AVM1 actions run in the first frame (without the closing ActionEnd), for tests of what a
    // movie may try.
    std::vector<uint8_t> FirstFrameActions;
};

std::vector<uint8_t> WriteSwf(const SwfMovieDesign &movie);
