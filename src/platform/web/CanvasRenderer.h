// CanvasRenderer: draws the engine's tree on the page's one canvas, after each frame's Step.
// The canvas fills the viewport at the device's pixel ratio; the game's 1080 x 1920 canvas is
// letterboxed inside it as on the desktop. The shared scene walk builds the frame's display
// list; when it equals the last one nothing is painted, and otherwise only the rectangles that
// changed are repainted (Canvas 2D keeps the rest of its pixels).
#pragma once

#include <vector>

#include "platform/Engine.h"
#include "platform/render/DisplayList.h"
#include "platform/render/Letterbox.h"
#include "platform/render/SceneWalk.h"
#include "platform/web/CanvasRasters.h"

namespace engine {

class CanvasRenderer {
public:
    CanvasRenderer() : walk(rasters) {}

    void Resize(int pixelsW, int pixelsH);  // the canvas's size in device pixels
    const Letterbox& Box() const { return box; }
    // True when it painted something. With `accessible`, also the frame's accessible tree, from
    // the same walk (or a walk of its own while there is no canvas to draw on).
    bool Draw(Engine& engine, AccessibleTree* accessible = nullptr);
    void Invalidate() { fullRedraw = true; }
    // Until the first paint, each Draw makes textures for about `seconds` only, and paints once
    // a walk has them all: the start's rasters spread over frames, none of which paints half.
    void StartInSlices(double seconds);
    bool Pending() const { return slicing; }  // the first paint is still being made

    struct Stats {
        uint64_t Frames = 0;
        uint64_t Painted = 0;
        int64_t LastPaintedPixels = 0;
    };
    const Stats& Statistics() const { return stats; }

private:
    CanvasRasters rasters;
    SceneWalk walk;
    Letterbox box;
    bool fullRedraw = true;
    bool slicing = false;
    std::vector<DrawCommand> current, previous;
    std::vector<PixelRect> dirty;
    std::vector<double> commands;  // the page's paint call: 10 numbers a command
    std::vector<int32_t> rects;
    Stats stats;
};

}  // namespace engine
