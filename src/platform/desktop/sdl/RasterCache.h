// RasterCache: large rasterised pictures kept on disk between runs, so that a start after the
// first does not rasterise them again (the themed background alone took most of the time before
// the first frame). The pixels are exactly those the rasteriser made; nothing is lossy.
//
// One file per picture and pixel size, in the pictures folder of the game's cache folder
// ($XDG_CACHE_HOME/velkaro, else ~/.cache/velkaro). A file records what it was made from (the asset's path, size and
// modification time) and a checksum of its pixels; a file that does not match in every respect
// (another asset version, damage, a torn write) is ignored and removed, and the picture is
// rasterised as if there were no cache. Files are written beside their place and renamed into
// it. At most MaxFiles are kept: the least recently written go first. Nothing here is an error
// for the player: a cache that cannot be read or written only costs the time it would save.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/desktop/sdl/SurfacePtr.h"

namespace engine {

class RasterCache {
public:
    static constexpr int MinPixels = 128 * 128;  // smaller pictures rasterise faster than a file reads
    static constexpr int MaxFiles = 48;

    // The game's cache folder (not created); nullopt when there is no HOME to put it in.
    static std::optional<std::filesystem::path> DefaultFolder();

    explicit RasterCache(std::filesystem::path folder) : theFolder(std::move(folder)) {}

    // The pixels of `asset` (the file at `source`) at w x h in the canvas format, or null.
    SurfacePtr Load(const std::string& asset, const std::filesystem::path& source, int w, int h);
    // Keeps `pixels` (canvas format, w x h as given) for the next run; false when it did not.
    bool Store(const std::string& asset, const std::filesystem::path& source, const SDL_Surface& pixels);

    std::filesystem::path FileFor(const std::string& asset, int w, int h) const;

private:
    void Trim();

    std::filesystem::path theFolder;
    bool warned = false;
};

}  // namespace engine
