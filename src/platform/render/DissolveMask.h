// DissolveMask: the dissolve effect's pixels. Every pixel of a picture gets a fixed noise value
// (smooth blobs with a little grain, equalised so the values spread evenly over 0..1); at factor
// f the pixels whose value is below f are gone and a thin band just above the threshold glows in
// the rim colour. So a dissolve eats the picture away in ragged patches, evenly over its time,
// rather than fading it. Pure: ARGB8888 words in, words out.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Geometry.h"

namespace engine {

inline constexpr float DissolveRim = 0.07f;  // the glowing band, as a share of the noise range

// W * H values in 0..1, the same for the same size.
std::vector<float> DissolveNoise(int w, int h);

// dst[i] = src[i] dissolved at `factor` (0: untouched, 1: nothing left) with the rim colour.
void ApplyDissolve(const uint32_t* src, uint32_t* dst, const float* noise, size_t count, float factor, Color rim);

}  // namespace engine
