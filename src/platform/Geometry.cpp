/*
 * Converts colour fractions to bytes and inverts the affine transform.
 */
#include "platform/Geometry.h"

#include <algorithm>

namespace engine {

Color::RGBA8 Color::ToRGBA8() const
{
    auto to8 = [](float f) { return static_cast<int>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f)); };
    return {to8(R), to8(G), to8(B), to8(A)};
}

Affine Affine::Inverse() const
{
    const float det = A * D - B * C;
    if (std::fabs(det) < 1e-12f) return {};
    const float id = 1.0f / det;
    Affine r;
    r.A = D * id;
    r.B = -B * id;
    r.C = -C * id;
    r.D = A * id;
    // Undoes the translation through the inverted linear part, so A to D come first: scale 2,
    // shift 10 gives E = -5.
    r.E = -(r.A * E + r.C * F);
    r.F = -(r.B * E + r.D * F);
    return r;
}

}  // namespace engine
