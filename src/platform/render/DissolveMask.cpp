/*
 * Makes a noise value for each pixel and uses it as the moment at which that pixel vanishes.
 * DissolveNoise mixes two sizes of blobs with per-pixel grain and then flattens the distribution;
 * ApplyDissolve compares each value with the factor to clear, tint or copy the pixel. The noise
 * depends on the size alone, so one array can serve a whole dissolve, and it must hold at least
 * `count` values.
 */
#include "platform/render/DissolveMask.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {

namespace {
// Unsigned arithmetic wraps by definition, so the same cell gives the same value. The low 24 bits
// fit a float exactly, and the division gives 0 to 1 with both ends possible.
float Hash(int x, int y)
{
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

// Its slope is zero at 0 and 1, so neighbouring noise cells join without visible creases.
float Smooth(float t)
{
    return t * t * (3.0f - 2.0f * t);
}

// Value noise: random values on a grid of `cell` pixels, smoothly interpolated.
float ValueNoise(float x, float y, float cell, int seed)
{
    const float gx = x / cell, gy = y / cell;
    const int ix = static_cast<int>(std::floor(gx)), iy = static_cast<int>(std::floor(gy));
    const float fx = Smooth(gx - ix), fy = Smooth(gy - iy);
    const float a = Hash(ix + seed, iy), b = Hash(ix + 1 + seed, iy);
    const float c = Hash(ix + seed, iy + 1), d = Hash(ix + 1 + seed, iy + 1);
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}
}  // namespace

std::vector<float> DissolveNoise(int w, int h)
{
    if (w <= 0 || h <= 0) return {};
    const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
    std::vector<float> noise(n);
    // The blobs scale with the shorter side: 200 x 300 gives 20-pixel cells, while 30 x 30 would
    // give 3 and is raised to 4. The weights below add up to 1, which keeps the sum within the
    // histogram's range.
    const float cell = std::max(4.0f, std::min(w, h) / 10.0f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            noise[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] =
                0.6f * ValueNoise(x + 0.5f, y + 0.5f, cell, 0) +
                0.3f * ValueNoise(x + 0.5f, y + 0.5f, cell / 2.5f, 97) + 0.1f * Hash(x, y + 7919);
    // Equalise through a histogram, so a factor of f removes about f of the picture.
    constexpr int Bins = 1024;
    std::array<size_t, Bins> histogram{};
    // A value of exactly 1 would land in bin 1024, one past the end, hence the clamp.
    auto bin = [](float v) { return std::clamp(static_cast<int>(v * Bins), 0, Bins - 1); };
    for (float v : noise) ++histogram[static_cast<size_t>(bin(v))];
    std::array<float, Bins> below{};
    size_t running = 0;
    for (int i = 0; i < Bins; ++i) {
        // Stored before this bin's own count is added, so it is the share of pixels in lower bins
        // only.
        below[static_cast<size_t>(i)] = static_cast<float>(running) / static_cast<float>(n);
        running += histogram[static_cast<size_t>(i)];
    }
    for (float& v : noise) {
        const size_t b = static_cast<size_t>(bin(v));
        // Position inside the bin spreads its pixels over the bin's share. With 300 of 1000 pixels
        // below and 10 in the bin, a value halfway through becomes 0.3 + 0.5 * 0.01 = 0.305.
        const float within = std::clamp(v * Bins - static_cast<float>(b), 0.0f, 1.0f);
        v = below[b] + within * static_cast<float>(histogram[b]) / static_cast<float>(n);
    }
    return noise;
}

void ApplyDissolve(const uint32_t* src, uint32_t* dst, const float* noise, size_t count, float factor, Color rim)
{
    factor = std::clamp(factor, 0.0f, 1.0f);
    const Color::RGBA8 r8 = rim.ToRGBA8();
    for (size_t i = 0; i < count; ++i) {
        const uint32_t p = src[i];
        // Without this case, pixels with noise under DissolveRim would already glow at factor 0.
        if (factor <= 0.0f) {
            dst[i] = p;
            continue;
        }
        const float v = noise[i];
        // The second test is for a noise value of exactly 1, which is not below a factor of 1 and
        // would otherwise remain.
        if (v < factor || factor >= 1.0f) {
            dst[i] = 0;
            continue;
        }
        // At factor 0.5 a value of 0.535 gives 0.5, and squared 0.25: a channel of 200 with a rim
        // of 100 becomes 125. Squaring holds the rim colour longer near the threshold.
        const float into = (v - factor) / DissolveRim;  // 0 at the threshold, 1 past the rim
        if (into >= 1.0f) {
            dst[i] = p;
            continue;
        }
        // Rim colour at the threshold, blending back to the picture across the band; the
        // picture's own alpha keeps the outline of what remains.
        const float t = into * into;
        auto ch = [&](int shift, int rimValue) {
            const float c = static_cast<float>((p >> shift) & 0xFF);
            return static_cast<uint32_t>(std::lround(rimValue + (c - rimValue) * t)) & 0xFF;
        };
        dst[i] = (p & 0xFF000000u) | ch(16, r8.R) << 16 | ch(8, r8.G) << 8 | ch(0, r8.B);
    }
}

}  // namespace engine
