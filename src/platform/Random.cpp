/*
 * Turns one generator's output into integers and floats; an empty range returns early without
 * advancing it.
 */
#include "platform/Random.h"

namespace engine {

int Random::Range(int minInclusive, int maxExclusive)
{
    if (maxExclusive <= minInclusive) return minInclusive;
    return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(gen_);
}

float Random::Value()
{
    return std::uniform_real_distribution<float>(0.0f, 1.0f)(gen_);
}

}  // namespace engine
