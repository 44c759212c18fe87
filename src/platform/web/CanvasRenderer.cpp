/*
 * Keeps two display lists: `current`, built by this frame's walk, and `previous`, the last one
 * painted. Their difference gives the dirty rectangles, and the page gets those with the commands
 * that touch them. Resize and Invalidate ask for a full redraw, which stays due until a paint has
 * happened.
 */
#include "platform/web/CanvasRenderer.h"

#include "platform/web/Browser.h"

namespace engine {

void CanvasRenderer::Resize(int pixelsW, int pixelsH)
{
    if (pixelsW == box.PixelsW() && pixelsH == box.PixelsH()) return;
    box = Letterbox(pixelsW, pixelsH);
    fullRedraw = true;
}

void CanvasRenderer::StartInSlices(double seconds)
{
    slicing = true;
    walk.SetTextureBudget(seconds);
}

bool CanvasRenderer::Draw(Engine& engine, AccessibleTree* accessible)
{
    ++stats.Frames;
    if (box.PixelsW() <= 0 || box.PixelsH() <= 0) {
        if (accessible) accessible->Build(engine);
        return false;
    }
    const PixelRect screen{0, 0, box.PixelsW(), box.PixelsH()};
    walk.Build(engine, box.CanvasToPixels(), current, accessible, screen);
    // Leaving before the paint and the swap keeps `previous` equal to what the canvas shows, and
    // slicing stays on.
    if (!walk.Complete()) return false;  // the rest of its textures next frame
    if (slicing) {
        slicing = false;
        walk.SetTextureBudget(0.0);
    }
    if (fullRedraw)
        dirty.assign(1, screen);
    else
        DiffFrames(previous, current, screen, dirty);
    if (dirty.empty()) return false;

    commands.clear();
    for (const DrawCommand& c : current) {
        bool touched = false;
        // A command that overlaps several dirty rectangles is still sent once, in its list order.
        for (const PixelRect& r : dirty) touched = touched || Intersects(c.Bounds, r);
        if (!touched) continue;
        commands.insert(commands.end(), {static_cast<double>(c.TextureId), c.X, c.Y, c.W, c.H, c.Angle, double(c.R),
                                         double(c.G), double(c.B), double(c.A)});
    }
    rects.clear();
    stats.LastPaintedPixels = 0;
    for (const PixelRect& r : dirty) {
        rects.insert(rects.end(), {r.X, r.Y, r.W, r.H});
        stats.LastPaintedPixels += int64_t(r.W) * r.H;
    }
    const PixelRect v = box.Viewport();
    const int32_t viewport[4] = {v.X, v.Y, v.W, v.H};
    vk_paint(commands.data(), static_cast<int>(commands.size() / 10), rects.data(), static_cast<int>(dirty.size()),
             viewport);
    fullRedraw = false;
    ++stats.Painted;
    // Only a painted list may become `previous`; otherwise the next diff would miss changes that
    // never reached the canvas.
    std::swap(previous, current);
    return true;
}

}  // namespace engine
