// CanvasRasters: the scene walk's textures as canvases of the page (RasterBackend.h). Pictures
// are the page's own decoded images (SVG drawn at the exact pixel size, PNG scaled smoothly);
// text is drawn with the game's fonts that the page loaded before start; shapes and dissolves
// arrive as pixels. A texture's canvas goes when the texture does.
#pragma once

#include <set>
#include <string>

#include "platform/render/RasterBackend.h"

namespace engine {

class CanvasRasters : public RasterBackend {
public:
    RasterRef FromPixels(const std::vector<uint32_t>& argb, int w, int h) override;
    // A large plain panel as its slices, which the page stretches (moving every pixel of it
    // through the page was most of a first frame's cost).
    RasterRef FromShape(const ShapeDesc& shape) override;
    std::optional<PixelSize> NaturalSize(const Picture& picture) override;
    RasterRef FromPicture(const Picture& picture, int w, int h) override;
    std::vector<uint32_t> PicturePixels(const Picture& picture, int w, int h) override;
    bool HasFonts() const override { return true; }  // the page starts the game only once they are in
    TextExtent MeasureText(std::string_view text, const TextStyle& style) override;
    RasterRef FromText(std::string_view text, const TextStyle& style) override;

private:
    std::set<std::string, std::less<>> missing;  // assets already logged as missing
};

}  // namespace engine
