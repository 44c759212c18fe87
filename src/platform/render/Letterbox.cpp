/*
 * Fits the canvas into the drawable at construction and keeps the scale and whole-pixel viewport
 * that both mapping directions share; pointer positions in points go through PointsToPixels before
 * ToCanvas.
 */
#include "platform/render/Letterbox.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"

namespace engine {

Letterbox::Letterbox(int pixelsW, int pixelsH) : drawableW(std::max(0, pixelsW)), drawableH(std::max(0, pixelsH))
{
    // Scale stays 0 and the viewport empty, which ToCanvas tests before dividing.
    if (drawableW == 0 || drawableH == 0) return;
    // A 1000 x 960 drawable gives min(0.926, 0.5) = 0.5, so a 540 x 960 viewport at X 230.
    scale = std::min(drawableW / CanvasWidth, drawableH / CanvasHeight);
    // Whole pixels, so the canvas edge is crisp and the bars are even.
    const int w = std::clamp(static_cast<int>(std::lround(CanvasWidth * scale)), 1, drawableW);
    const int h = std::clamp(static_cast<int>(std::lround(CanvasHeight * scale)), 1, drawableH);
    viewport = {(drawableW - w) / 2, (drawableH - h) / 2, w, h};
}

Affine Letterbox::CanvasToPixels() const
{
    // x' = X + s x;  y' = Y + s (1920 - y)
    return {scale,
            0.0f,
            0.0f,
            -scale,
            static_cast<float>(viewport.X),
            static_cast<float>(viewport.Y) + CanvasHeight * scale};
}

Vec2 Letterbox::ToCanvas(Vec2 pixel) const
{
    if (scale <= 0.0f) return {-1.0f, -1.0f};
    return {(pixel.X - viewport.X) / scale, CanvasHeight - (pixel.Y - viewport.Y) / scale};
}

float CoverScale(Vec2 centre, Vec2 size, PixelRect window)
{
    if (window.Empty() || size.X <= 0.0f || size.Y <= 0.0f) return 1.0f;
    // The rect grows evenly about its centre, so the farther edge decides: centre 270 in a window
    // 1000 wide from 0 gives 731, and a 540 wide rect needs 1462 / 540 = 2.71.
    const float halfW = std::max(centre.X - window.X, window.X + window.W - centre.X) + 1.0f;
    const float halfH = std::max(centre.Y - window.Y, window.Y + window.H - centre.Y) + 1.0f;
    return std::max({1.0f, 2.0f * halfW / size.X, 2.0f * halfH / size.Y});
}

Vec2 PointsToPixels(Vec2 points, int windowW, int windowH, int pixelsW, int pixelsH)
{
    const float sx = windowW > 0 ? static_cast<float>(pixelsW) / windowW : 1.0f;
    const float sy = windowH > 0 ? static_cast<float>(pixelsH) / windowH : 1.0f;
    return {points.X * sx, points.Y * sy};
}

}  // namespace engine
