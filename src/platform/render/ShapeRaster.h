// ShapeRaster: rounded rectangles and ellipses drawn into pixels with smooth (anti-aliased)
// edges and an optional outline: a ring inside the edge, around the fill. Pixels are ARGB8888 words (alpha not
// premultiplied), rows from the top, the layout SDL blits fastest. Pure: tested without SDL.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Geometry.h"

namespace engine {

struct ShapeDesc {
    int W = 0, H = 0;      // pixels
    bool Ellipse = false;  // else a rounded rectangle
    float Radius = 0.0f;   // pixels, rounded rectangles only (clamped to half the short side)
    Color Fill = Colors::White;
    float Outline = 0.0f;  // pixels; 0 for none
    Color OutlineColor = Colors::Clear;
};

std::vector<uint32_t> RasterizeShape(const ShapeDesc& shape);  // W * H words; empty when W or H <= 0

// Packs a colour (0..1 channels) as an ARGB8888 word.
uint32_t PackArgb(float r, float g, float b, float a);

}  // namespace engine
