// RectTransform: where a node sits inside its parent and how large it is.
//
// The node's pivot point (a fraction of its own size, (0.5, 0.5) = centre) is placed at the
// anchor point (a fraction of the parent's rect, (0.5, 0.5) = centre) plus Position. So with
// Anchor = Pivot = (0, 1), Position.X is the distance of the node's left edge from the parent's
// left edge and Position.Y = -50 puts its top edge 50 units below the parent's top edge.
#pragma once

#include "platform/Geometry.h"

namespace engine {

struct RectTransform {
    Vec3 Position;              // layout units, from the anchor point to the pivot; Z unused
    Vec2 Size{100.0f, 100.0f};  // layout units
    Vec2 Pivot{0.5f, 0.5f};     // fraction of Size
    Vec2 Anchor{0.5f, 0.5f};    // fraction of the parent's Size
    float Rotation = 0.0f;      // degrees, counter-clockwise, about the pivot
    Vec2 Scale{1.0f, 1.0f};
    // When set, the engine keeps Size equal to the parent's size less FillInset on every side
    // (at the end of each frame while the node is active, and as it becomes active),
    // centred on the parent (Anchor and Pivot are then ignored): labels that follow a tile
    // resized at run time, backdrops that cover a screen.
    bool FillParent = false;
    float FillInset = 0.0f;

    friend bool operator==(const RectTransform&, const RectTransform&) = default;

    float Width() const { return Size.X; }
    float Height() const { return Size.Y; }
    void SetPosition(float x, float y) { Position = {x, y, 0.0f}; }
};

}  // namespace engine
