// Random: the engine's one pseudo-random generator (the shuffle alone seeds its own).
//  - A front end seeds it once a run from the system's entropy (SeedFromEntropy), so no two runs
//    draw the same numbers: the gift's coins, the notices' ids, the banner picked.
//  - Tests seed it with a fixed number (Seed), so theirs are the same every time; unseeded, it
//    starts from the generator's default seed.
#pragma once

#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    explicit Random(uint32_t seed = 5489u) : gen(seed) {}
    void Seed(uint32_t seed) { gen.seed(seed); }
    // 64 bits from the system (std::random_device: getrandom on Linux, crypto.getRandomValues in
    // a browser). Should the system give none, the clocks stand in, and that is logged.
    void SeedFromEntropy();
    void Seed64(uint64_t seed);  // both halves go into the generator's state
    // A uniform integer from minInclusive to maxExclusive - 1; minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    float Value();  // uniform in [0, 1)

    static uint64_t EntropySeed();  // what SeedFromEntropy seeds with

private:
    std::mt19937 gen;
};

}  // namespace engine
