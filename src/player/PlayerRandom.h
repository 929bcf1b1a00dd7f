#pragma once
// The one pseudo-random generator of the show: play orders, transition styles and positions all
// draw from it. Seeded from the clock when the player window is created.
#include <cstdint>
#include <random>

std::mt19937 &PlayerRandom();
void SeedPlayerRandom(uint32_t seed);
// A uniformly drawn integer from 0 to count - 1; count must be at least 1.
int32_t RandomBelow(int32_t count);
