// DisplayList: one frame's drawing as a flat list of textured quads in window pixels, in paint
// order. Each command names its texture by a unique id that never comes back for other pixels,
// so two equal commands paint exactly the same pixels.
//
// Why: drawing a portrait frame with a software renderer costs milliseconds. Comparing this
// frame's list with the last one tells which pixels can have changed: nothing (draw and present
// nothing), or a few rectangles (repaint only those, over the cached canvas). The list knows no
// drawing library: each front end keeps its own textures and paints the commands its own way.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/render/Letterbox.h"

namespace engine {

struct DrawCommand {
    uint64_t TextureId = 0;
    void* Handle = nullptr;                      // the front end's texture with that id; observed, owned by a cache
    float X = 0, Y = 0, W = 0, H = 0;            // destination before rotation, window pixels
    float Angle = 0;                             // degrees clockwise on screen, about the rect's centre
    uint8_t R = 255, G = 255, B = 255, A = 255;  // colour and alpha modulation
    PixelRect Source;                            // the part of the texture; empty for all of it
    PixelRect Bounds;                            // every pixel it may touch (set by ComputeBounds)
    friend bool operator==(const DrawCommand&, const DrawCommand&) = default;
};

// The axis-aligned pixels a command may touch, one pixel of margin for smoothing.
PixelRect ComputeBounds(const DrawCommand& c);

bool Intersects(PixelRect a, PixelRect b);
PixelRect Intersection(PixelRect a, PixelRect b);
PixelRect Union(PixelRect a, PixelRect b);

// The rectangles that differ between two frames' lists, clipped to `screen`. Commands are
// compared position by position: where they differ, both the old and the new one's bounds are
// dirty; commands past the shorter list's end are dirty too. Overlapping rectangles are merged,
// and past `maxRects` everything becomes one rectangle. Empty when the frames are the same.
void DiffFrames(const std::vector<DrawCommand>& before, const std::vector<DrawCommand>& after, PixelRect screen,
                std::vector<PixelRect>& dirty, size_t maxRects = 8);

}  // namespace engine
