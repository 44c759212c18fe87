/*
 * Works out which parts of the window must be repainted between two frames. ComputeBounds gives a
 * command its pixel box; DiffFrames compares two lists and feeds the stored boxes of differing
 * commands to AddDirty, which clips and merges them. Bounds must therefore be set on the commands
 * before they are compared.
 */
#include "platform/render/DisplayList.h"

#include <algorithm>
#include <cmath>

namespace engine {

PixelRect ComputeBounds(const DrawCommand& c)
{
    float x0 = c.X, y0 = c.Y, x1 = c.X + c.W, y1 = c.Y + c.H;
    if (std::fabs(c.Angle) > 0.001f) {
        const float cx = c.X + c.W * 0.5f, cy = c.Y + c.H * 0.5f;
        const float r = c.Angle * 3.14159265f / 180.0f;
        // Half extents of the box around the turned rectangle. A 100 x 20 quad at 90 degrees gives
        // hw = 10 and hh = 50, so width and height trade places about the same centre.
        const float cs = std::fabs(std::cos(r)), sn = std::fabs(std::sin(r));
        const float hw = (c.W * cs + c.H * sn) * 0.5f, hh = (c.W * sn + c.H * cs) * 0.5f;
        x0 = cx - hw;
        x1 = cx + hw;
        y0 = cy - hh;
        y1 = cy + hh;
    }
    // Rounds outwards, then adds the margin: 10.2 to 20.5 becomes 9 to 22, a width of 13.
    const int left = static_cast<int>(std::floor(x0)) - 1, top = static_cast<int>(std::floor(y0)) - 1;
    const int right = static_cast<int>(std::ceil(x1)) + 1, bottom = static_cast<int>(std::ceil(y1)) + 1;
    return {left, top, right - left, bottom - top};
}

// Right and bottom edges are exclusive, so rectangles that only share an edge do not intersect:
// with X = 0, W = 10 and X = 10, the test 10 < 10 fails.
bool Intersects(PixelRect a, PixelRect b)
{
    return !a.Empty() && !b.Empty() && a.X < b.X + b.W && b.X < a.X + a.W && a.Y < b.Y + b.H && b.Y < a.Y + a.H;
}

PixelRect Intersection(PixelRect a, PixelRect b)
{
    const int x0 = std::max(a.X, b.X), y0 = std::max(a.Y, b.Y);
    const int x1 = std::min(a.X + a.W, b.X + b.W), y1 = std::min(a.Y + a.H, b.Y + b.H);
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

// The smallest box around both, which can cover pixels that neither held. An empty side is
// ignored, so its position cannot stretch the result.
PixelRect Union(PixelRect a, PixelRect b)
{
    if (a.Empty()) return b;
    if (b.Empty()) return a;
    const int x0 = std::min(a.X, b.X), y0 = std::min(a.Y, b.Y);
    const int x1 = std::max(a.X + a.W, b.X + b.W), y1 = std::max(a.Y + a.H, b.Y + b.H);
    return {x0, y0, x1 - x0, y1 - y0};
}

namespace {
void AddDirty(std::vector<PixelRect>& dirty, PixelRect r, PixelRect screen)
{
    // Clipping comes first, so off-screen drawing adds nothing and cannot enlarge a merged
    // rectangle.
    r = Intersection(r, screen);
    if (r.Empty()) return;
    // Merge with everything it touches, until it touches nothing more.
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < dirty.size(); ++i) {
            if (Intersects(dirty[i], r)) {
                // The grown rectangle may now reach ones already passed over, so the scan restarts
                // after each merge. The list thus never holds two rectangles that overlap.
                r = Union(r, dirty[i]);
                dirty.erase(dirty.begin() + static_cast<long>(i));
                merged = true;
                break;
            }
        }
    }
    dirty.push_back(r);
}
}  // namespace

void DiffFrames(const std::vector<DrawCommand>& before, const std::vector<DrawCommand>& after, PixelRect screen,
                std::vector<PixelRect>& dirty, size_t maxRects)
{
    dirty.clear();
    // Matching is by index only: a command inserted near the front shifts the rest, and unchanged
    // drawing after it can count as dirty.
    const size_t common = std::min(before.size(), after.size());
    for (size_t i = 0; i < common; ++i) {
        if (before[i] == after[i]) continue;
        AddDirty(dirty, before[i].Bounds, screen);
        AddDirty(dirty, after[i].Bounds, screen);
    }
    for (size_t i = common; i < before.size(); ++i) AddDirty(dirty, before[i].Bounds, screen);
    for (size_t i = common; i < after.size(); ++i) AddDirty(dirty, after[i].Bounds, screen);
    if (dirty.size() > maxRects) {
        // Starts empty, so the first Union simply takes the first rectangle.
        PixelRect all;
        for (const PixelRect& r : dirty) all = Union(all, r);
        dirty.assign(1, all);
    }
}

}  // namespace engine
