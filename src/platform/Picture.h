// Picture: what an Image shows. Either a file of the game's own assets (SVG, PNG or JPEG under
// assets/, named by its relative path) or decoded pixels (a downloaded banner, say).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Decoded pixels, RGBA 8 bits a channel, rows from the top. A headless decoder may leave
// Pixels empty and fill only the size.
struct Bitmap {
    int Width = 0;
    int Height = 0;
    std::vector<uint8_t> Pixels;
};

struct Picture {
    std::string Asset;                     // e.g. "icons/bulb.svg"; "" when Pixels are used
    std::shared_ptr<const Bitmap> Pixels;  // decoded pixels; null when Asset is used
    // The part of the pixels shown, counted from the bottom-left corner; all 0 means the whole.
    int SubX = 0, SubY = 0, SubWidth = 0, SubHeight = 0;

    static Picture FromAsset(std::string path)
    {
        Picture p;
        p.Asset = std::move(path);
        return p;
    }
    bool Empty() const { return Asset.empty() && !Pixels; }
    friend bool operator==(const Picture& a, const Picture& b)
    {
        return a.Asset == b.Asset && a.Pixels == b.Pixels && a.SubX == b.SubX && a.SubY == b.SubY &&
               a.SubWidth == b.SubWidth && a.SubHeight == b.SubHeight;
    }
};

}  // namespace engine
