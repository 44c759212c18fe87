// Random: the engine's one pseudo-random generator. Tests seed it; the desktop seeds it from
// the clock at start-up.
#pragma once

#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    explicit Random(uint32_t seed = 5489u) : gen_(seed) {}
    void Seed(uint32_t seed) { gen_.seed(seed); }
    // A uniform integer from minInclusive to maxExclusive - 1; minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    float Value();  // uniform in [0, 1)

private:
    std::mt19937 gen_;
};

}  // namespace engine
