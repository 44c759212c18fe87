// RasterBackend: what a front end does for the shared scene walk (SceneWalk.h): it turns pixels,
// pictures and text into textures of its own (an SDL texture, a browser canvas) and measures
// text in its fonts. The walk decides what is drawn, where and at which pixel size; the backend
// only makes the pixels.
//
// Textures never change once made; each has an id that is unique for the run, so two draw
// commands that name the same id paint the same pixels. A texture lives while the walk holds a
// reference to it; a backend frees its own resources in the texture's destructor.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/Geometry.h"
#include "platform/Picture.h"
#include "platform/Widgets.h"
#include "platform/render/ShapeRaster.h"
#include "platform/render/TextFit.h"

namespace engine {

struct TextStyle {
    int Px = 40;  // the em size in pixels
    bool Bold = false;
    Color Fill = Colors::Black;
    int OutlinePx = 0;  // 0 for none
    Color Outline = Colors::Clear;
    HAlign Align = HAlign::Center;
    int SpacingPx = 0;  // extra pixels between letters
    friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

struct PixelSize {
    int W = 0, H = 0;
};

class RasterTexture {
public:
    RasterTexture(int w, int h);
    virtual ~RasterTexture() = default;
    RasterTexture(const RasterTexture&) = delete;
    RasterTexture& operator=(const RasterTexture&) = delete;

    int W() const { return width; }
    int H() const { return height; }
    uint64_t Id() const { return id; }                // unique for the run, never 0
    virtual void* Native() const { return nullptr; }  // the front end's own handle, if it draws by one

private:
    int width, height;
    uint64_t id;
};
using RasterRef = std::shared_ptr<RasterTexture>;

class RasterBackend {
public:
    virtual ~RasterBackend() = default;
    // ARGB8888 words (alpha not premultiplied), rows from the top; null when it cannot be made.
    virtual RasterRef FromPixels(const std::vector<uint32_t>& argb, int w, int h) = 0;
    // The shape's raster (RasterizeShape); a backend may make the same pixels a cheaper way.
    virtual RasterRef FromShape(const ShapeDesc& shape);
    // The picture's own size in pixels; nullopt when it cannot be read (logged by the backend).
    virtual std::optional<PixelSize> NaturalSize(const Picture& picture) = 0;
    // The picture scaled to w x h; null on failure.
    virtual RasterRef FromPicture(const Picture& picture, int w, int h) = 0;
    // The same pixels as ARGB words, for effects drawn by the walk (the dissolve); empty on failure.
    virtual std::vector<uint32_t> PicturePixels(const Picture& picture, int w, int h) = 0;
    virtual bool HasFonts() const = 0;
    // The extent of a text of one or more '\n'-separated lines.
    virtual TextExtent MeasureText(std::string_view text, const TextStyle& style) = 0;
    virtual RasterRef FromText(std::string_view text, const TextStyle& style) = 0;  // null for empty text
};

}  // namespace engine
