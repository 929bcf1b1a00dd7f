#pragma once
// When a running Flash movie has ended: the rule of the 500 ms poll.
#include <cstdint>

// The frame number remembered at the previous poll; process-wide, starts at 0.
extern int32_t LastFlashFrame;

// One poll with AutoFlip set. frame is the frame on show (counted from 0). True when the movie
// has ended: its frame did not grow since the previous poll (it stopped, or it looped back);
// lastFrame is then reset to 0, otherwise it takes the frame.
bool FlashMovieEnded(int32_t frame, int32_t &lastFrame);

// Milliseconds a Flash item may take to load before the show moves on without it.
inline constexpr int kFlashLoadTimeoutMs = 10000;
