#pragma once
// The demo's Flash movie: coloured shapes gliding across a dark stage for a few seconds, ending
// in a stop.
#include <cstdint>
#include <vector>

inline constexpr int32_t kDemoMovieWidth = 640;
inline constexpr int32_t kDemoMovieHeight = 360;

std::vector<uint8_t> DemoMovie();
