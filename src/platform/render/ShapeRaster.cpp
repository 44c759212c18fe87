#include "platform/render/ShapeRaster.h"

#include <algorithm>
#include <cmath>

namespace engine {

uint32_t PackArgb(float r, float g, float b, float a)
{
    // Rounds half up; the value is never negative, so adding a half and truncating is enough
    // (std::lround was most of the cost of rasterising a shape).
    auto to8 = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return to8(a) << 24 | to8(r) << 16 | to8(g) << 8 | to8(b);
}

namespace {
// Signed distance in pixels from the shape's edge: negative inside.
float RoundedRectDistance(float px, float py, float hx, float hy, float r)
{
    const float qx = std::fabs(px) - (hx - r);
    const float qy = std::fabs(py) - (hy - r);
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

float EllipseDistance(float px, float py, float a, float b)
{
    // First-order distance: the implicit function over its gradient; exact enough near the
    // edge, which is all the anti-aliasing looks at.
    const float f = px * px / (a * a) + py * py / (b * b) - 1.0f;
    const float gx = 2.0f * px / (a * a), gy = 2.0f * py / (b * b);
    const float g = std::sqrt(gx * gx + gy * gy);
    return g > 1e-6f ? f / g : -std::min(a, b);
}
}  // namespace

std::vector<uint32_t> RasterizeShape(const ShapeDesc& s)
{
    if (s.W <= 0 || s.H <= 0) return {};
    std::vector<uint32_t> out(static_cast<size_t>(s.W) * static_cast<size_t>(s.H));
    const float hx = s.W * 0.5f, hy = s.H * 0.5f;
    const float radius = std::clamp(s.Radius, 0.0f, std::min(hx, hy));
    const bool outlined = s.Outline > 0.0f && s.OutlineColor.A > 0.0f;
    // A rounded rectangle without an outline is fully covered everywhere but in its four corner
    // squares (every pixel centre lies at least half a pixel inside the straight edges), so only
    // the corners need the distance: most of a large panel is one value.
    const bool solidCross = !s.Ellipse && !outlined;
    const uint32_t solid = PackArgb(s.Fill.R, s.Fill.G, s.Fill.B, s.Fill.A);
    for (int y = 0; y < s.H; ++y) {
        const bool solidRow = solidCross && std::fabs(y + 0.5f - hy) <= hy - radius;
        for (int x = 0; x < s.W; ++x) {
            const float px = x + 0.5f - hx, py = y + 0.5f - hy;
            if (solidCross && (solidRow || std::fabs(px) <= hx - radius)) {
                out[static_cast<size_t>(y) * static_cast<size_t>(s.W) + static_cast<size_t>(x)] = solid;
                continue;
            }
            const float d = s.Ellipse ? EllipseDistance(px, py, hx, hy) : RoundedRectDistance(px, py, hx, hy, radius);
            const float cover = std::clamp(0.5f - d, 0.0f, 1.0f);
            uint32_t& p = out[static_cast<size_t>(y) * static_cast<size_t>(s.W) + static_cast<size_t>(x)];
            if (cover <= 0.0f) {
                p = 0;
                continue;
            }
            if (!outlined) {
                p = PackArgb(s.Fill.R, s.Fill.G, s.Fill.B, s.Fill.A * cover);
                continue;
            }
            // The outline is a ring between the edge and the fill, never under the fill: a clear
            // fill with an outline (a focus ring) leaves its middle clear.
            const float inner = std::clamp(0.5f - (d + s.Outline), 0.0f, 1.0f);
            const float af = inner * s.Fill.A;
            const float ao = (cover - inner) * s.OutlineColor.A;
            const float a = af + ao;
            if (a <= 0.0f) {
                p = 0;
                continue;
            }
            auto mix = [&](float f, float o) { return (f * af + o * ao) / a; };
            p = PackArgb(mix(s.Fill.R, s.OutlineColor.R), mix(s.Fill.G, s.OutlineColor.G),
                         mix(s.Fill.B, s.OutlineColor.B), a);
        }
    }
    return out;
}

}  // namespace engine
