// PictureLoader: the pixels of a Picture at the exact pixel size it is shown at. SVG assets are
// rasterised at that size (crisp at any window size and screen density); PNG and JPEG assets
// and decoded Bitmaps are scaled smoothly to it once, not on every frame.
//
// Asset paths are relative to the assets folder; a path that would leave it ("..", absolute)
// is refused and logged, as is a file that cannot be read.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/Picture.h"
#include "platform/desktop/sdl/RasterCache.h"
#include "platform/desktop/sdl/SurfacePtr.h"

namespace engine {

struct PictureSize {
    int W = 0, H = 0;
};

class PictureLoader {
public:
    explicit PictureLoader(std::filesystem::path assetsFolder) : theFolder(std::move(assetsFolder)) {}

    // The picture's own size in pixels (the shown part for a sub-rectangle); nullopt when it
    // cannot be read (logged once per asset).
    std::optional<PictureSize> NaturalSize(const Picture& picture);
    // Its pixels scaled to w x h; null on failure.
    SurfacePtr Load(const Picture& picture, int w, int h);

    static bool IsSafeAssetPath(const std::string& path);
    // Keeps large SVG rasters in `folder` between runs (see RasterCache.h); off until called.
    void UseCache(std::filesystem::path folder) { cache = std::make_unique<RasterCache>(std::move(folder)); }

private:
    std::optional<std::filesystem::path> Resolve(const std::string& asset);
    SurfacePtr LoadAsset(const std::string& asset, int w, int h);
    SurfacePtr LoadBitmap(const Picture& picture, int w, int h);

    std::filesystem::path theFolder;
    std::map<std::string, std::optional<PictureSize>, std::less<>> sizes;
    std::unique_ptr<RasterCache> cache;
};

}  // namespace engine
