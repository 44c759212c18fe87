// ShapeRaster: rounded rectangles and ellipses drawn into pixels with smooth (anti-aliased)
// edges and an optional outline: a ring inside the edge, around the fill. Pixels are ARGB8888 words (alpha not
// premultiplied), rows from the top, the layout SDL blits fastest. Pure: tested without SDL.
#pragma once

#include <cstdint>
#include <optional>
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

// A large rounded rectangle without an outline is one value but for its corners: its raster is
// its corners with the middle column stretched across and the middle row down, for a front end
// that stretches them itself instead of moving every pixel. Pixel x of the whole raster is
// column x of the slices for x < Left, Left + 1 + x - (W - Right) for x >= W - Right, and the
// middle column Left in between; rows alike. Left == W (Right 0) when the columns are not cut.
struct ShapeSlices {
    int Left = 0, Right = 0, Top = 0, Bottom = 0;
    int W = 0, H = 0;              // the slices' own size
    std::vector<uint32_t> Pixels;  // W * H words, exactly the whole raster's at those columns and rows
};
// nullopt for an ellipse, an outlined shape, or one that cutting would not make much smaller.
std::optional<ShapeSlices> SliceShape(const ShapeDesc& shape);

// Packs a colour (0..1 channels) as an ARGB8888 word.
uint32_t PackArgb(float r, float g, float b, float a);

}  // namespace engine
