// RotatedRaster: a picture turned by any angle (and scaled) and painted over window pixels,
// smoothly, for a front end whose renderer turns pictures slowly. SDL's software renderer makes
// a whole new rotated surface, with its transparent corners, on every call, then blends all of
// it; this samples only the pixels of the box being repainted that the turned picture covers,
// bilinearly on premultiplied alpha (no dark fringe where the picture meets transparency), and
// blends each one straight onto the window's pixels, from a source prepared once.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/render/Letterbox.h"

namespace engine {

// Where a picture lands: its centre in window pixels, its size there and its angle in degrees
// clockwise on screen, about the centre (a DrawCommand's rect and angle).
struct Placement {
    float CenterX = 0, CenterY = 0;
    float W = 0, H = 0;
    float Angle = 0;
};

// The colour and alpha a picture is drawn with (a DrawCommand's R, G, B, A).
struct Modulation {
    uint8_t R = 255, G = 255, B = 255, A = 255;
};

// A picture ready to be turned: its ARGB words (straight alpha) premultiplied, with a border of
// transparent pixels so that sampling at the edges needs no checks.
class RotationSource {
public:
    RotationSource() = default;
    RotationSource(const std::vector<uint32_t>& argb, int w, int h);  // rows from the top

    int W() const { return width; }
    int H() const { return height; }
    bool Empty() const { return width <= 0 || height <= 0; }
    // How far from its centre, in its own pixels, the picture paints anything at any angle: a
    // round picture (rays, a glow) reaches less far than its corners.
    float Reach() const { return theReach; }

    // Paints the picture placed at `at` over the pixels of `box` that it covers. `target` is the
    // window's pixel (0, 0), ARGB words of `pitch` words a row, premultiplied (an opaque window:
    // its own colours); `box` must lie inside it. Returns the part of `box` painted (empty when
    // the picture covers none of it).
    PixelRect PaintOver(const Placement& at, PixelRect box, Modulation mod, uint32_t* target, int pitch) const;

private:
    int width = 0, height = 0;
    float theReach = 0;
    std::vector<uint32_t> padded;  // (w + 3) x (h + 3), premultiplied: one clear pixel before, two after
};

}  // namespace engine
