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
inline SwfMovieDesign SwfDesignOf(const SwfFixture &f)
{
    SwfMovieDesign movie;
    movie.Version = f.Version;
    movie.Frames = f.Frames;
    movie.FrameRate = f.FrameRate;
    movie.StopAtEnd = f.StopAtEnd;
    movie.Compressed = f.Compressed;
    movie.ActionScript3 = f.ActionScript3;
    movie.Shapes.push_back(SwfShape{0xFF0000, 40, 40, 0, 100, 280, 100});
    return movie;
}

inline std::vector<uint8_t> MovingSquareSwf(const SwfFixture &f) { return WriteSwf(SwfDesignOf(f)); }
