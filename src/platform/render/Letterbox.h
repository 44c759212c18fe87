// Letterbox: where the 1080 x 1920 portrait canvas sits in a window of any size. The canvas is
// scaled uniformly to the largest size that fits, centred, with bars on the two free sides, so
// the aspect never changes. Window pixels have y down; canvas units have y up. The game's layout
// stays inside the canvas; only a backdrop that fills the window (Image::FillsWindow) reaches
// into the bars, grown by CoverScale.
#pragma once

#include "platform/Geometry.h"

namespace engine {

struct PixelRect {
    int X = 0, Y = 0, W = 0, H = 0;
    bool Empty() const { return W <= 0 || H <= 0; }
    friend bool operator==(PixelRect, PixelRect) = default;
};

class Letterbox {
public:
    Letterbox() = default;
    // `pixelsW` x `pixelsH`: the drawable size in real pixels (larger than the window's size in
    // points on a high-DPI screen). A zero or negative size gives an empty viewport.
    Letterbox(int pixelsW, int pixelsH);

    float Scale() const { return scale; }            // window pixels per layout unit
    PixelRect Viewport() const { return viewport; }  // the canvas in window pixels
    int PixelsW() const { return drawableW; }
    int PixelsH() const { return drawableH; }

    // Canvas units to window pixels, as one affine map (it flips y).
    Affine CanvasToPixels() const;
    Vec2 ToPixels(Vec2 canvas) const { return CanvasToPixels().Apply(canvas); }
    // A window pixel back to canvas units; points outside the viewport map outside the canvas.
    Vec2 ToCanvas(Vec2 pixel) const;

private:
    int drawableW = 0, drawableH = 0;
    float scale = 0.0f;
    PixelRect viewport;
};

// How much a rect of `size` pixels centred at `centre` must grow about its centre to cover
// `window` whole, a pixel to spare at each edge: 1 when it covers it already, or when either is
// empty. A full-canvas backdrop grown by it fills the letterbox's bars too.
float CoverScale(Vec2 centre, Vec2 size, PixelRect window);

// The pointer arrives in window points; the drawable may have more pixels than that.
Vec2 PointsToPixels(Vec2 points, int windowW, int windowH, int pixelsW, int pixelsH);

}  // namespace engine
