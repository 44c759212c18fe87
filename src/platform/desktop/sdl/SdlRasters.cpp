/*
 * Brings pixels, pictures and text to the scene walk along one path: each becomes an SDL surface,
 * and Upload makes that a texture on the window's renderer. PicturePixels stops short of the
 * texture and returns the words themselves, with no padding between rows. Measuring and rendering
 * text go to the same FontLibrary.
 */
#include "platform/desktop/sdl/SdlRasters.h"

#include <cstring>

namespace engine {

SdlRasters::SdlRasters(GameWindow& window, std::filesystem::path assetsFolder,
                       std::optional<std::filesystem::path> cacheFolder)
    : theWindow(window),
      fonts(cacheFolder ? std::optional<std::filesystem::path>(*cacheFolder / "fonts") : std::nullopt),
      pictures(std::move(assetsFolder))
{
    if (cacheFolder) pictures.UseCache(*cacheFolder / "pictures");
}

RasterRef SdlRasters::Upload(const SurfacePtr& surface)
{
    return Texture::FromSurface(theWindow.Renderer(), surface.get());
}

RasterRef SdlRasters::FromPixels(const std::vector<uint32_t>& argb, int w, int h)
{
    // The copy below trusts these sizes: a 4 x 3 raster must bring exactly 12 words, or the last
    // rows would be read past the end of argb.
    if (w <= 0 || h <= 0 || argb.size() != size_t(w) * size_t(h)) return nullptr;
    SurfacePtr s = MakeSurface(w, h);
    if (!s) return nullptr;
    SDL_LockSurface(s.get());
    for (int y = 0; y < h; ++y)
        std::memcpy(static_cast<uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch),
                    argb.data() + size_t(y) * size_t(w), size_t(w) * 4);
    SDL_UnlockSurface(s.get());
    return Upload(s);
}

std::optional<PixelSize> SdlRasters::NaturalSize(const Picture& picture)
{
    const std::optional<PictureSize> size = pictures.NaturalSize(picture);
    if (!size) return std::nullopt;
    return PixelSize{size->W, size->H};
}

RasterRef SdlRasters::FromPicture(const Picture& picture, int w, int h)
{
    return Upload(pictures.Load(picture, w, h));
}

std::vector<uint32_t> SdlRasters::PicturePixels(const Picture& picture, int w, int h)
{
    SurfacePtr s = pictures.Load(picture, w, h);
    // The converted surface is made before reset frees the old one; a failed conversion leaves s
    // null, which the next line turns into an empty result.
    if (s && s->format->format != CanvasPixelFormat) s.reset(SDL_ConvertSurfaceFormat(s.get(), CanvasPixelFormat, 0));
    // Any other size is refused, since the loop reads w words from each of h rows.
    if (!s || s->w != w || s->h != h) return {};
    std::vector<uint32_t> words(size_t(w) * size_t(h));
    SDL_LockSurface(s.get());
    for (int y = 0; y < h; ++y)
        std::memcpy(words.data() + size_t(y) * size_t(w),
                    static_cast<const uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch), size_t(w) * 4);
    SDL_UnlockSurface(s.get());
    return words;
}

TextExtent SdlRasters::MeasureText(std::string_view text, const TextStyle& style)
{
    return fonts.Measure(text, style);
}

RasterRef SdlRasters::FromText(std::string_view text, const TextStyle& style)
{
    return Upload(fonts.Render(text, style));
}

}  // namespace engine
