/*
 * Paints turned pictures straight into the window's surface from copies of their pixels kept in
 * theKept by texture id. Prepare runs once a frame and must come before Draw: it reads back
 * textures not yet kept and drops those long unused. TightenBounds uses the same copies to shrink
 * a command's rectangle. Draw returns false when it has painted nothing and the picture still
 * needs drawing another way.
 */
#include "platform/desktop/sdl/SoftwareRotator.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/Log.h"
#include "platform/desktop/sdl/SurfacePtr.h"

namespace engine {

namespace {
constexpr uint64_t KeptFrames = 240;  // a source not drawn turned for this many frames goes
}  // namespace

// The pointer goes into theKept, so it holds only until an entry is added or erased.
SoftwareRotator::Source* SoftwareRotator::Find(uint64_t textureId)
{
    for (Source& k : theKept)
        if (k.TextureId == textureId) return &k;
    return nullptr;
}

const SoftwareRotator::Source* SoftwareRotator::Find(uint64_t textureId) const
{
    for (const Source& k : theKept)
        if (k.TextureId == textureId) return &k;
    return nullptr;
}

// Bounds only ever shrink here, and stay as they are until the texture has been read back.
void SoftwareRotator::TightenBounds(DrawCommand& command) const
{
    if (command.Angle == 0.0f) return;
    const Source* kept = Find(command.TextureId);
    if (!kept || kept->Pixels.Empty()) return;
    // The larger of the two scales covers a picture stretched unevenly: 100 x 50 pixels drawn at
    // 200 x 150 give 2 and 3, and 3 is used.
    const float scale = std::max(command.W / kept->Pixels.W(), command.H / kept->Pixels.H());
    const float reach = kept->Pixels.Reach() * scale;
    const float cx = command.X + command.W * 0.5f, cy = command.Y + command.H * 0.5f;
    // Rounded outwards with a pixel to spare: a centre at 50 with a reach of 10.2 gives 38 to 62.
    const int left = static_cast<int>(std::floor(cx - reach)) - 1, top = static_cast<int>(std::floor(cy - reach)) - 1;
    const int right = static_cast<int>(std::ceil(cx + reach)) + 1, bottom = static_cast<int>(std::ceil(cy + reach)) + 1;
    command.Bounds = Intersection(command.Bounds, {left, top, right - left, bottom - top});
}

void SoftwareRotator::Prepare(const std::vector<DrawCommand>& frame, SDL_Texture* target)
{
    ++theFrame;
    for (const DrawCommand& c : frame) {
        // Only whole textures drawn at an angle are kept. A second command with the same id finds
        // the copy the first one made; a failed read-back stores nothing, so it is tried again
        // next time.
        if (c.Angle == 0.0f || !c.Handle || !c.Source.Empty()) continue;
        if (Source* kept = Find(c.TextureId))
            kept->LastFrame = theFrame;
        else
            ReadBack(c, target);
    }
    // A source last turned in frame 10 stays through frame 250 and goes in 251. Adding on the left
    // avoids an unsigned wrap during the first 240 frames.
    std::erase_if(theKept, [this](const Source& k) { return k.LastFrame + KeptFrames < theFrame; });
}

// The texture's pixels as they are: copied unblended onto a target of their own and read.
bool SoftwareRotator::ReadBack(const DrawCommand& command, SDL_Texture* target)
{
    SDL_Texture* texture = static_cast<SDL_Texture*>(command.Handle);
    int w = 0, h = 0;
    if (SDL_QueryTexture(texture, nullptr, nullptr, &w, &h) != 0 || w <= 0 || h <= 0) return false;
    SDL_Texture* copy = SDL_CreateTexture(theRenderer, CanvasPixelFormat, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!copy) return false;
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    Uint8 r = 255, g = 255, b = 255, a = 255;
    // Blend mode and modulation belong to the texture and would alter the pixels read, so they are
    // saved, neutralised for the copy and put back after it.
    SDL_GetTextureBlendMode(texture, &blend);
    SDL_GetTextureColorMod(texture, &r, &g, &b);
    SDL_GetTextureAlphaMod(texture, &a);
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
    SDL_SetRenderTarget(theRenderer, copy);
    SDL_RenderSetClipRect(theRenderer, nullptr);
    SDL_SetRenderDrawBlendMode(theRenderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(theRenderer, 0, 0, 0, 0);
    SDL_RenderClear(theRenderer);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    SDL_RenderCopy(theRenderer, texture, nullptr, nullptr);
    const bool read = SDL_RenderReadPixels(theRenderer, nullptr, CanvasPixelFormat, pixels.data(), w * 4) == 0;
    SDL_SetTextureBlendMode(texture, blend);
    SDL_SetTextureColorMod(texture, r, g, b);
    SDL_SetTextureAlphaMod(texture, a);
    // The caller's target returns before the copy is destroyed, whether or not the read succeeded.
    SDL_SetRenderTarget(theRenderer, target);
    SDL_DestroyTexture(copy);
    if (!read) {
        Log::Info(std::string("A turned picture is drawn the renderer's slower way: ") + SDL_GetError());
        return false;
    }
    theKept.push_back({command.TextureId, RotationSource(pixels, w, h), theFrame});
    return true;
}

bool SoftwareRotator::Draw(const DrawCommand& command, const SDL_Rect& clip)
{
    const Source* kept = Find(command.TextureId);
    if (!kept) return false;
    SDL_Surface* surface = SDL_GetWindowSurface(theWindow);  // what the software renderer draws into
    // Both formats keep red, green and blue in the same bits of a 32-bit word, so one painting
    // routine serves them.
    if (!surface ||
        (surface->format->format != SDL_PIXELFORMAT_ARGB8888 && surface->format->format != SDL_PIXELFORMAT_RGB888))
        return false;
    // Cutting to the surface as well keeps the direct writes inside its memory.
    const PixelRect box =
        Intersection(Intersection(command.Bounds, {clip.x, clip.y, clip.w, clip.h}), {0, 0, surface->w, surface->h});
    // Nothing of it is visible here, which counts as drawn.
    if (box.Empty()) return true;
    SDL_RenderFlush(theRenderer);  // everything beneath it is in the surface first
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    const Placement at{command.X + command.W * 0.5f, command.Y + command.H * 0.5f, command.W, command.H, command.Angle};
    // The pitch is in bytes and the pixels are 32-bit words: 3200 bytes a row are 800 words.
    kept->Pixels.PaintOver(at, box, {command.R, command.G, command.B, command.A},
                           static_cast<uint32_t*>(surface->pixels), surface->pitch / 4);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    return true;
}

}  // namespace engine
