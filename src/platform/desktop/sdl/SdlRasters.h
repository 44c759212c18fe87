// SdlRasters: the shared scene walk's textures (platform/render/RasterBackend.h) made with SDL on
// the game window's renderer: pictures through PictureLoader (SDL_image, at the exact pixel size,
// large SVG rasters kept in the raster cache), text through FontLibrary (SDL_ttf), shapes and
// dissolves from the walk's own pixels.
#pragma once

#include <filesystem>
#include <optional>

#include "platform/desktop/sdl/FontLibrary.h"
#include "platform/desktop/sdl/GameWindow.h"
#include "platform/desktop/sdl/PictureLoader.h"
#include "platform/render/RasterBackend.h"

namespace engine {

class SdlRasters : public RasterBackend {
public:
    // `cacheFolder`: where large rasters and the font files found are kept between runs (see
    // RasterCache.h and FontLibrary.h); none, and every start finds and rasterises afresh.
    SdlRasters(GameWindow& window, std::filesystem::path assetsFolder,
               std::optional<std::filesystem::path> cacheFolder = std::nullopt);

    RasterRef FromPixels(const std::vector<uint32_t>& argb, int w, int h) override;
    std::optional<PixelSize> NaturalSize(const Picture& picture) override;
    RasterRef FromPicture(const Picture& picture, int w, int h) override;
    std::vector<uint32_t> PicturePixels(const Picture& picture, int w, int h) override;
    bool HasFonts() const override { return fonts.Available(); }
    TextExtent MeasureText(std::string_view text, const TextStyle& style) override;
    RasterRef FromText(std::string_view text, const TextStyle& style) override;

private:
    RasterRef Upload(const SurfacePtr& surface);

    GameWindow& theWindow;
    FontLibrary fonts;
    PictureLoader pictures;
};

}  // namespace engine
