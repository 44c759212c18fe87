/*
 * Seeds a generator with 64 bits and draws from it: Seed64 replaces the state that Range and Value
 * then advance, so within one build the same seed and order of calls repeat the same draws.
 */
#include "platform/Random.h"

#include <chrono>
#include <exception>
#include <string>

#include "platform/Log.h"

namespace engine {

uint64_t Random::EntropySeed()
{
    try {
        std::random_device device;
        // Widened to 64 bits first, since shifting a 32-bit value by 32 is undefined.
        const uint64_t high = device();
        return (high << 32) ^ device();
    } catch (const std::exception& e) {
        // Not seen on a desktop or in a browser; a run then still differs from the last one.
        Log::Error(std::string("The system gave no random numbers (") + e.what() + "); the clocks seed them instead");
        const auto wall = std::chrono::system_clock::now().time_since_epoch().count();
        const auto steady = std::chrono::steady_clock::now().time_since_epoch().count();
        return static_cast<uint64_t>(wall) * 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(steady);
    }
}

void Random::Seed64(uint64_t seed)
{
    std::seed_seq sequence{static_cast<uint32_t>(seed), static_cast<uint32_t>(seed >> 32)};
    gen.seed(sequence);
}

void Random::SeedFromEntropy()
{
    Seed64(EntropySeed());
}

int Random::Range(int minInclusive, int maxExclusive)
{
    // Range(3, 3) gives 3 without a draw; the distribution below needs a lower bound no greater
    // than its upper one, which would be 2.
    if (maxExclusive <= minInclusive) return minInclusive;
    return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(gen);
}

float Random::Value()
{
    return std::uniform_real_distribution<float>(0.0f, 1.0f)(gen);
}

}  // namespace engine
