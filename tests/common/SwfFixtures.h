#pragma once
// Flash movies for the tests, written by the project's own SWF writer: a red square on black
// that moves across the stage.
#include "media/flash/SwfWriter.h"

#include <cstdint>
#include <vector>

struct SwfFixture {
    uint8_t Version = 8;
    uint16_t Frames = 24;
    bool StopAtEnd = false;
    bool Compressed = false;
    bool ActionScript3 = false;
    uint8_t FrameRate = 12;
};

// Stage 320 x 240; the 40 x 40 red square moves from (0, 100) to (280, 100).
inline SwfMovieSpec SwfSpecOf(const SwfFixture &f)
{
    SwfMovieSpec spec;
    spec.Version = f.Version;
    spec.Frames = f.Frames;
    spec.FrameRate = f.FrameRate;
    spec.StopAtEnd = f.StopAtEnd;
    spec.Compressed = f.Compressed;
    spec.ActionScript3 = f.ActionScript3;
    spec.Shapes.push_back(SwfShape{0xFF0000, 40, 40, 0, 100, 280, 100});
    return spec;
}

inline std::vector<uint8_t> MovingSquareSwf(const SwfFixture &f) { return WriteSwf(SwfSpecOf(f)); }
