#include "platform/web/CanvasRenderer.h"

#include "platform/web/Browser.h"

namespace engine {

void CanvasRenderer::Resize(int pixelsW, int pixelsH)
{
    if (pixelsW == box_.PixelsW() && pixelsH == box_.PixelsH()) return;
    box_ = Letterbox(pixelsW, pixelsH);
    fullRedraw_ = true;
}

void CanvasRenderer::StartInSlices(double seconds)
{
    slicing_ = true;
    walk_.SetTextureBudget(seconds);
}

bool CanvasRenderer::Draw(Engine& engine, AccessibleTree* accessible)
{
    ++stats_.Frames;
    if (box_.PixelsW() <= 0 || box_.PixelsH() <= 0) {
        if (accessible) accessible->Build(engine);
        return false;
    }
    const PixelRect screen{0, 0, box_.PixelsW(), box_.PixelsH()};
    walk_.Build(engine, box_.CanvasToPixels(), current_, accessible, screen);
    if (!walk_.Complete()) return false;  // the rest of its textures next frame
    if (slicing_) {
        slicing_ = false;
        walk_.SetTextureBudget(0.0);
    }
    if (fullRedraw_)
        dirty_.assign(1, screen);
    else
        DiffFrames(previous_, current_, screen, dirty_);
    if (dirty_.empty()) return false;

    commands_.clear();
    for (const DrawCommand& c : current_) {
        bool touched = false;
        for (const PixelRect& r : dirty_) touched = touched || Intersects(c.Bounds, r);
        if (!touched) continue;
        commands_.insert(commands_.end(), {static_cast<double>(c.TextureId), c.X, c.Y, c.W, c.H, c.Angle, double(c.R),
                                           double(c.G), double(c.B), double(c.A)});
    }
    rects_.clear();
    stats_.LastPaintedPixels = 0;
    for (const PixelRect& r : dirty_) {
        rects_.insert(rects_.end(), {r.X, r.Y, r.W, r.H});
        stats_.LastPaintedPixels += int64_t(r.W) * r.H;
    }
    const PixelRect v = box_.Viewport();
    const int32_t viewport[4] = {v.X, v.Y, v.W, v.H};
    vk_paint(commands_.data(), static_cast<int>(commands_.size() / 10), rects_.data(), static_cast<int>(dirty_.size()),
             viewport);
    fullRedraw_ = false;
    ++stats_.Painted;
    std::swap(previous_, current_);
    return true;
}

}  // namespace engine
