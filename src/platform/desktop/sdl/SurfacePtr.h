// Owning handles for SDL surfaces and textures, and the one pixel format every cached picture
// uses (ARGB8888: what SDL's software blitters and X11 windows take without conversion).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>

#include "platform/render/RasterBackend.h"

namespace engine {

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

inline constexpr uint32_t CanvasPixelFormat = SDL_PIXELFORMAT_ARGB8888;

inline SurfacePtr MakeSurface(int w, int h)
{
    return SurfacePtr(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, CanvasPixelFormat));
}

// A texture that never changes once made; its id is unique for the run. The scene walk's
// textures on the desktop (SdlRasters.h).
class Texture : public RasterTexture {
public:
    Texture(SDL_Texture* handle, int w, int h);
    ~Texture() override;

    SDL_Texture* Handle() const { return theHandle; }
    void* Native() const override { return theHandle; }

    // Uploads `surface` (any format); null when the renderer refuses it (logged).
    static std::shared_ptr<Texture> FromSurface(SDL_Renderer* renderer, SDL_Surface* surface);

private:
    SDL_Texture* theHandle;
};
using TextureRef = std::shared_ptr<Texture>;

}  // namespace engine
