/*
 * Takes a picture through two stages: tests on the byte count and header come first, then
 * SDL_image loads a surface, which is converted to RGBA32 and copied into a Bitmap for the
 * returned picture. Each failure leaves through a Refusal that carries its reason. SdlImageLock
 * covers the load only; conversion and copying use surfaces local to the call and run outside it.
 */
#include "platform/desktop/sdl/SdlImageDecoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <optional>
#include <string>

#include "platform/PictureHeader.h"

namespace engine {

std::mutex& SdlImageLock()
{
    static std::mutex lock;  // SDL_image's own globals are one per process too
    return lock;
}

DecodedPicture SdlImageDecoder::Decode(std::span<const uint8_t> bytes, const PictureLimits& limits)
{
    // SDL_RWFromConstMem takes its length as an int, so a longer span would not survive the cast
    // below.
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT32_MAX))
        return DecodedPicture::Refusal("is not a PNG or JPEG picture");
    std::string why;
    const std::optional<PictureHeader> header = PictureHeader::Read(bytes, &why);
    if (!header) return DecodedPicture::Refusal(NotAPicture(why));
    if (!header->Fits(limits))  // nothing decoded, nothing allocated
        return DecodedPicture::Refusal("claims " + std::to_string(header->Width) + " x " +
                                       std::to_string(header->Height) + " pixels, over its limits");
    SDL_Surface* loaded = nullptr;
    std::string error;
    {
        std::lock_guard lock(SdlImageLock());
        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        if (!rw) return DecodedPicture::Refusal("cannot be read");
        // Both tests put the stream back where it was, so the load starts at the first byte; the 0
        // leaves closing rw to this block.
        const bool known = IMG_isPNG(rw) || IMG_isJPG(rw);
        loaded = known ? IMG_Load_RW(rw, 0) : nullptr;
        if (!loaded) error = IMG_GetError();
        SDL_RWclose(rw);
    }
    if (!loaded) return DecodedPicture::Refusal("cannot be decoded (" + error.substr(0, 120) + ")");
    SDL_Surface* rgba = nullptr;
    if (loaded->w > 0 && loaded->h > 0 && loaded->w <= limits.MaxWidth && loaded->h <= limits.MaxHeight)
        rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return DecodedPicture::Refusal("decoded to a size it did not claim");
    auto bitmap = std::make_shared<Bitmap>();
    bitmap->Width = rgba->w;
    bitmap->Height = rgba->h;
    bitmap->Pixels.resize(static_cast<size_t>(rgba->w) * static_cast<size_t>(rgba->h) * 4);
    SDL_LockSurface(rgba);
    // Copied row by row because pitch may exceed the w * 4 bytes the bitmap keeps for a row.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(
            bitmap->Pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(rgba->w) * 4,
            static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * static_cast<size_t>(rgba->pitch),
            static_cast<size_t>(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return DecodedPicture::Of(std::move(bitmap));
}

}  // namespace engine
