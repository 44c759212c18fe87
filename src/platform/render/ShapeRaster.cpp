#include "platform/render/ShapeRaster.h"

#include <algorithm>
#include <cmath>

namespace engine {

uint32_t PackArgb(float r, float g, float b, float a)
{
    // Rounds half up; the value is never negative, so adding a half and truncating is enough
    // (std::lround was most of the cost of rasterising a shape).
    auto to8 = [](float v) {
        // NOLINTNEXTLINE(bugprone-incorrect-roundings): never negative, as said above
        return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
    };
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

namespace {
// What every pixel of a shape shares.
struct Frame {
    float Hx, Hy, Radius;
    bool Outlined, SolidCross;
    uint32_t Solid;
};

Frame FrameOf(const ShapeDesc& s)
{
    Frame f;
    f.Hx = s.W * 0.5f;
    f.Hy = s.H * 0.5f;
    f.Radius = std::clamp(s.Radius, 0.0f, std::min(f.Hx, f.Hy));
    f.Outlined = s.Outline > 0.0f && s.OutlineColor.A > 0.0f;
    // A rounded rectangle without an outline is fully covered everywhere but in its four corner
    // squares (every pixel centre lies at least half a pixel inside the straight edges), so only
    // the corners need the distance: most of a large panel is one value.
    f.SolidCross = !s.Ellipse && !f.Outlined;
    f.Solid = PackArgb(s.Fill.R, s.Fill.G, s.Fill.B, s.Fill.A);
    return f;
}

bool SolidRow(const Frame& f, int y)
{
    return f.SolidCross && std::fabs(y + 0.5f - f.Hy) <= f.Hy - f.Radius;
}

bool SolidColumn(const Frame& f, int x)
{
    return f.SolidCross && std::fabs(x + 0.5f - f.Hx) <= f.Hx - f.Radius;
}

// Inlined: a call a pixel would cost the desktop most of what the solid middle saves.
[[gnu::always_inline]] inline uint32_t PixelAt(const ShapeDesc& s, const Frame& f, int x, int y, bool solidRow)
{
    const float px = x + 0.5f - f.Hx, py = y + 0.5f - f.Hy;
    if (f.SolidCross && (solidRow || std::fabs(px) <= f.Hx - f.Radius)) return f.Solid;
    const float d = s.Ellipse ? EllipseDistance(px, py, f.Hx, f.Hy) : RoundedRectDistance(px, py, f.Hx, f.Hy, f.Radius);
    const float cover = std::clamp(0.5f - d, 0.0f, 1.0f);
    if (cover <= 0.0f) return 0;
    if (!f.Outlined) return PackArgb(s.Fill.R, s.Fill.G, s.Fill.B, s.Fill.A * cover);
    // The outline is a ring between the edge and the fill, never under the fill: a clear
    // fill with an outline (a focus ring) leaves its middle clear.
    const float inner = std::clamp(0.5f - (d + s.Outline), 0.0f, 1.0f);
    const float af = inner * s.Fill.A;
    const float ao = (cover - inner) * s.OutlineColor.A;
    const float a = af + ao;
    if (a <= 0.0f) return 0;
    auto mix = [&](float fill, float outline) { return (fill * af + outline * ao) / a; };
    return PackArgb(mix(s.Fill.R, s.OutlineColor.R), mix(s.Fill.G, s.OutlineColor.G), mix(s.Fill.B, s.OutlineColor.B),
                    a);
}

// The whole raster's coordinates kept along one axis: all of them, or the corner ones and the
// first solid one between.
std::vector<int> Kept(int size, int& before, int& after, bool (*solid)(const Frame&, int), const Frame& f)
{
    before = 0;
    while (before < size && !solid(f, before)) ++before;
    after = 0;
    while (after < size - before && !solid(f, size - 1 - after)) ++after;
    std::vector<int> kept;
    if (before >= size) {
        before = size;
        after = 0;
        for (int i = 0; i < size; ++i) kept.push_back(i);
        return kept;
    }
    for (int i = 0; i <= before; ++i) kept.push_back(i);
    for (int i = size - after; i < size; ++i) kept.push_back(i);
    return kept;
}
}  // namespace

std::vector<uint32_t> RasterizeShape(const ShapeDesc& s)
{
    if (s.W <= 0 || s.H <= 0) return {};
    std::vector<uint32_t> out(static_cast<size_t>(s.W) * static_cast<size_t>(s.H));
    const Frame f = FrameOf(s);
    for (int y = 0; y < s.H; ++y) {
        uint32_t* row = out.data() + static_cast<size_t>(y) * static_cast<size_t>(s.W);
        if (SolidRow(f, y)) {
            std::fill(row, row + s.W, f.Solid);  // what PixelAt gives every pixel of the row
            continue;
        }
        for (int x = 0; x < s.W; ++x) row[x] = PixelAt(s, f, x, y, false);
    }
    return out;
}

std::optional<ShapeSlices> SliceShape(const ShapeDesc& s)
{
    if (s.W <= 0 || s.H <= 0) return std::nullopt;
    const Frame f = FrameOf(s);
    if (!f.SolidCross) return std::nullopt;
    ShapeSlices slices;
    const std::vector<int> xs = Kept(s.W, slices.Left, slices.Right, SolidColumn, f);
    const std::vector<int> ys = Kept(s.H, slices.Top, slices.Bottom, SolidRow, f);
    slices.W = static_cast<int>(xs.size());
    slices.H = static_cast<int>(ys.size());
    // Worth it only when it leaves out most of the pixels.
    if (int64_t(slices.W) * slices.H * 4 > int64_t(s.W) * s.H) return std::nullopt;
    slices.Pixels.resize(static_cast<size_t>(slices.W) * static_cast<size_t>(slices.H));
    for (size_t j = 0; j < ys.size(); ++j) {
        const bool solidRow = SolidRow(f, ys[j]);
        for (size_t i = 0; i < xs.size(); ++i) slices.Pixels[j * xs.size() + i] = PixelAt(s, f, xs[i], ys[j], solidRow);
    }
    return slices;
}

}  // namespace engine
