// SoftwareRotator: draws turned pictures for SDL's software renderer, whose own rotation makes a
// new smoothed surface of the whole bounding box on every call (most of a frame's cost while the
// daily gift's rays turn). Each picture that is drawn turned is read back from its texture once
// and kept ready (RotatedRaster.h); a frame then samples only the pixels of the rectangle being
// repainted that the picture covers, and blends them straight onto the window's own pixels
// (the software renderer draws into the window's surface). With a GPU, or a window surface of
// another pixel format, the renderer's own rotation is used instead (SceneRenderer.h).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/render/DisplayList.h"
#include "platform/render/RotatedRaster.h"

namespace engine {

class SoftwareRotator {
public:
    SoftwareRotator(SDL_Renderer* renderer, SDL_Window* window) : theRenderer(renderer), theWindow(window) {}
    SoftwareRotator(const SoftwareRotator&) = delete;
    SoftwareRotator& operator=(const SoftwareRotator&) = delete;

    // Before a frame's painting (reads back textures, which switches the render target):
    // readies the source of every turned command of `frame`; `target` is the frame's own.
    void Prepare(const std::vector<DrawCommand>& frame, SDL_Texture* target);
    // After Prepare: `command`'s bounds cut to the circle its picture reaches at any angle
    // (RotationSource::Reach), so a turning round picture, such as rays, repaints no more than
    // that circle. Unchanged for a picture not kept.
    void TightenBounds(DrawCommand& command) const;
    // Paints `command` (turned) where it meets `clip`, with its colour and alpha, over what the
    // renderer drew before it; false when that cannot be done here (the caller draws it the
    // renderer's way).
    bool Draw(const DrawCommand& command, const SDL_Rect& clip);

    size_t SourcesKept() const { return theKept.size(); }  // for tests

private:
    struct Source {
        uint64_t TextureId = 0;
        RotationSource Pixels;
        uint64_t LastFrame = 0;
    };
    Source* Find(uint64_t textureId);
    const Source* Find(uint64_t textureId) const;
    bool ReadBack(const DrawCommand& command, SDL_Texture* target);

    SDL_Renderer* theRenderer;
    SDL_Window* theWindow;
    std::vector<Source> theKept;
    uint64_t theFrame = 0;
};

}  // namespace engine
