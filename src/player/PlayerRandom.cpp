/*
 * A single function-local generator, default-seeded until SeedPlayerRandom reseeds it, serves
 * every draw.
 */
#include "PlayerRandom.h"

std::mt19937 &PlayerRandom()
{
    static std::mt19937 generator;
    return generator;
}

void SeedPlayerRandom(uint32_t seed)
{
    PlayerRandom().seed(seed);
}

int32_t RandomBelow(int32_t count)
{
    return std::uniform_int_distribution<int32_t>(0, count - 1)(PlayerRandom());
}
