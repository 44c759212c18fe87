/*
 * Turns an SDL surface into a shared texture that owns its SDL handle and destroys it with the
 * last reference.
 */
#include "platform/desktop/sdl/SurfacePtr.h"

#include <string>

#include "platform/Log.h"

namespace engine {

Texture::Texture(SDL_Texture* handle, int w, int h) : RasterTexture(w, h), theHandle(handle) {}

Texture::~Texture()
{
    if (theHandle) SDL_DestroyTexture(theHandle);
}

std::shared_ptr<Texture> Texture::FromSurface(SDL_Renderer* renderer, SDL_Surface* surface)
{
    if (!renderer || !surface) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, surface);
    if (!t) {
        Log::Error(std::string("A picture could not be uploaded: ") + SDL_GetError());
        return nullptr;
    }
    // Set explicitly so that the picture's alpha counts when drawn, whatever mode the new texture
    // came with.
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return std::make_shared<Texture>(t, surface->w, surface->h);
}

}  // namespace engine
