/*
 * Makes textures by creating a CanvasTexture here and having the page fill the canvas under its
 * id; the texture's destructor frees that canvas. The engine's colour words are ARGB and the
 * page's bytes RGBA, so ToRgba converts on the way out and ToArgb on the way back. A picture
 * either carries decoded pixels, cut to its shown part by ShownPart, or names an asset that the
 * page looks up. Text is measured first, because its texture needs a size before it is drawn.
 */
#include "platform/web/CanvasRasters.h"

#include <algorithm>
#include <cstdio>

#include "platform/Log.h"
#include "platform/web/Browser.h"

namespace engine {

namespace {
class CanvasTexture : public RasterTexture {
public:
    using RasterTexture::RasterTexture;
    ~CanvasTexture() override { vk_free_texture(static_cast<double>(Id())); }
};

std::shared_ptr<CanvasTexture> NewTexture(int w, int h)
{
    return std::make_shared<CanvasTexture>(w, h);
}

std::string CssColour(Color c)
{
    const Color::RGBA8 v = c.ToRGBA8();
    char text[48];
    // Alpha becomes a fraction, as CSS wants it: 128 gives 128 / 255 = 0.5020. The longest result,
    // "rgba(255,255,255,1.0000)", takes 25 bytes with its terminator, so the buffer holds it.
    std::snprintf(text, sizeof text, "rgba(%d,%d,%d,%.4f)", v.R, v.G, v.B, v.A / 255.0);
    return text;
}

// RGBA bytes in memory are the word A << 24 | B << 16 | G << 8 | R: WebAssembly is little-endian.
// A word a pixel rather than four byte stores.
std::vector<uint32_t> ToRgba(const std::vector<uint32_t>& argb)
{
    std::vector<uint32_t> out(argb.size());
    for (size_t i = 0; i < argb.size(); ++i) {
        const uint32_t p = argb[i];
        // Green and alpha already stand in the right place; red and blue change places. So
        // 0xFF102030 becomes 0xFF302010, which lies in memory as 10 20 30 FF.
        out[i] = (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
    }
    return out;
}

const uint8_t* Bytes(const std::vector<uint32_t>& words)
{
    return reinterpret_cast<const uint8_t*>(words.data());
}

std::vector<uint32_t> ToArgb(const std::vector<uint8_t>& rgba)
{
    std::vector<uint32_t> out(rgba.size() / 4);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = uint32_t(rgba[i * 4 + 3]) << 24 | uint32_t(rgba[i * 4]) << 16 | uint32_t(rgba[i * 4 + 1]) << 8 |
                 uint32_t(rgba[i * 4 + 2]);
    return out;
}

// The shown part of a decoded bitmap (all of it when no part is set); false when the bitmap has
// no pixels to show.
struct Part {
    int X = 0, Y = 0, W = 0, H = 0;
};
bool ShownPart(const Picture& picture, Part& part)
{
    const Bitmap& b = *picture.Pixels;
    // The page gets a bare pointer with the sizes, so a buffer shorter than four bytes a pixel
    // must stop here or the page would read past its end.
    if (b.Width <= 0 || b.Height <= 0 || b.Pixels.size() < size_t(b.Width) * size_t(b.Height) * 4) return false;
    part = {0, 0, b.Width, b.Height};
    if (picture.SubWidth > 0 && picture.SubHeight > 0) {
        // Clamping the corner to the last pixel leaves at least one pixel to show. With Width 100,
        // SubX 90 and SubWidth 20, X is 90 and W is min(20, 10) = 10. A negative corner moves to 0
        // without narrowing the part.
        part.X = std::clamp(picture.SubX, 0, b.Width - 1);
        part.Y = std::clamp(picture.SubY, 0, b.Height - 1);
        part.W = std::min(picture.SubWidth, b.Width - part.X);
        part.H = std::min(picture.SubHeight, b.Height - part.Y);
    }
    return true;
}
}  // namespace

RasterRef CanvasRasters::FromPixels(const std::vector<uint32_t>& argb, int w, int h)
{
    // The count must match exactly, as the page is told w and h but not how many words there are.
    if (w <= 0 || h <= 0 || argb.size() != size_t(w) * size_t(h)) return nullptr;
    auto texture = NewTexture(w, h);
    const std::vector<uint32_t> rgba = ToRgba(argb);
    vk_from_rgba(static_cast<double>(texture->Id()), Bytes(rgba), w, h);
    return texture;
}

RasterRef CanvasRasters::FromShape(const ShapeDesc& shape)
{
    const std::optional<ShapeSlices> slices = SliceShape(shape);
    // A shape that SliceShape gives no slices for takes the base class's way.
    if (!slices) return RasterBackend::FromShape(shape);
    auto texture = NewTexture(shape.W, shape.H);
    const std::vector<uint32_t> rgba = ToRgba(slices->Pixels);
    vk_from_slices(static_cast<double>(texture->Id()), Bytes(rgba), slices->W, slices->H, shape.W, shape.H,
                   slices->Left, slices->Right, slices->Top, slices->Bottom);
    return texture;
}

std::optional<PixelSize> CanvasRasters::NaturalSize(const Picture& picture)
{
    if (picture.Pixels) {
        Part part;
        if (!ShownPart(picture, part)) return std::nullopt;
        return PixelSize{part.W, part.H};
    }
    int32_t size[2] = {0, 0};
    if (vk_picture_size(picture.Asset.c_str(), size) == 1 && size[0] > 0 && size[1] > 0)
        return PixelSize{size[0], size[1]};
    // The insert succeeds once for an asset, so repeated questions about a missing picture log one
    // line and not one each time.
    if (missing.insert(picture.Asset).second) Log::Error("The picture \"" + picture.Asset + "\" is not on the page");
    return std::nullopt;
}

RasterRef CanvasRasters::FromPicture(const Picture& picture, int w, int h)
{
    if (w <= 0 || h <= 0) return nullptr;
    auto texture = NewTexture(w, h);
    const double id = static_cast<double>(texture->Id());
    if (picture.Pixels) {
        Part part;
        // Leaving here drops the new texture, and its destructor gives the id back to the page.
        if (!ShownPart(picture, part)) return nullptr;
        const Bitmap& b = *picture.Pixels;
        vk_from_bitmap(id, b.Pixels.data(), b.Width, b.Height, part.X, part.Y, part.W, part.H, w, h);
        return texture;
    }
    if (vk_from_picture(id, picture.Asset.c_str(), w, h) != 1) return nullptr;
    return texture;
}

std::vector<uint32_t> CanvasRasters::PicturePixels(const Picture& picture, int w, int h)
{
    if (w <= 0 || h <= 0) return {};
    // The page writes w * h * 4 bytes straight into this buffer, so it must have its full size
    // before either call.
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
    if (picture.Pixels) {
        Part part;
        if (!ShownPart(picture, part)) return {};
        const Bitmap& b = *picture.Pixels;
        vk_bitmap_pixels(b.Pixels.data(), b.Width, b.Height, part.X, part.Y, part.W, part.H, w, h, rgba.data());
    } else if (vk_picture_pixels(picture.Asset.c_str(), w, h, rgba.data()) != 1) {
        return {};
    }
    return ToArgb(rgba);
}

TextExtent CanvasRasters::MeasureText(std::string_view text, const TextStyle& style)
{
    // A string_view need not end in a zero byte, which the page's C string does.
    const std::string shown(text);
    int32_t size[2] = {0, 0};
    vk_measure_text(shown.c_str(), style.Px, style.Bold ? 1 : 0, style.SpacingPx, style.OutlinePx, size);
    return {size[0], size[1]};
}

RasterRef CanvasRasters::FromText(std::string_view text, const TextStyle& style)
{
    if (text.empty()) return nullptr;
    const TextExtent extent = MeasureText(text, style);
    if (extent.W <= 0 || extent.H <= 0) return nullptr;
    auto texture = NewTexture(extent.W, extent.H);
    const std::string shown(text);
    const int align = style.Align == HAlign::Left ? 0 : style.Align == HAlign::Right ? 2 : 1;
    int32_t size[2] = {0, 0};
    vk_render_text(static_cast<double>(texture->Id()), shown.c_str(), style.Px, style.Bold ? 1 : 0,
                   CssColour(style.Fill).c_str(), style.OutlinePx, CssColour(style.Outline).c_str(), align,
                   style.SpacingPx, size);
    return texture;
}

}  // namespace engine
