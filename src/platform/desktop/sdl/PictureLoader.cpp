/*
 * Turns a Picture into a canvas-format surface of exactly the requested size. Decoded bitmaps are
 * cropped into a surface of their own, asset files are first checked to stay under the assets
 * folder, and both routes end in the same scaling step. SVG assets go to the disk cache before
 * they are rasterised, and fresh rasters are handed back to it. Natural sizes are answered
 * separately and remembered per asset path for the loader's lifetime.
 */
#include "platform/desktop/sdl/PictureLoader.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstring>

#include "platform/Log.h"
#include "platform/desktop/sdl/SdlImageDecoder.h"
#include "platform/render/SvgSize.h"

namespace engine {

namespace {

SDL_Surface* LoadLocked(const std::filesystem::path& file)
{
    std::lock_guard lock(SdlImageLock());  // a banner may be decoding on a worker
    return IMG_Load(file.c_str());
}
bool IsSvg(const std::string& asset)
{
    // Without this check size() - 4 would wrap around for a short name and substr would throw.
    if (asset.size() < 4) return false;
    std::string ext = asset.substr(asset.size() - 4);
    // Goes through unsigned char because tolower is undefined for a negative char, which a UTF-8
    // name can contain.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".svg";
}

// Same-format smooth scaling; the source is converted to the canvas format first.
SurfacePtr ScaleTo(SDL_Surface* source, int w, int h)
{
    // Done even when the size already fits, so the result has the canvas format whatever the
    // source was. The source stays the caller's to free.
    SurfacePtr converted(SDL_ConvertSurfaceFormat(source, CanvasPixelFormat, 0));
    if (!converted) return nullptr;
    if (converted->w == w && converted->h == h) return converted;
    SurfacePtr out = MakeSurface(w, h);
    if (!out) return nullptr;
    if (SDL_SoftStretchLinear(converted.get(), nullptr, out.get(), nullptr) != 0) {
        // Fallback when the linear stretch fails. Blending is off so that the source's alpha is
        // copied as it is, not mixed with the target.
        SDL_SetSurfaceBlendMode(converted.get(), SDL_BLENDMODE_NONE);
        SDL_BlitScaled(converted.get(), nullptr, out.get(), nullptr);
    }
    return out;
}
}  // namespace

bool PictureLoader::IsSafeAssetPath(const std::string& path)
{
    // An embedded null would end the name early in c_str(), so the path opened would differ from
    // the one checked here.
    if (path.empty() || path.front() == '/' || path.find('\0') != std::string::npos) return false;
    // Compared by whole components: "art/../x.png" is refused, "a..b.png" passes.
    for (const auto& part : std::filesystem::path(path))
        if (part == "..") return false;
    return true;
}

std::optional<std::filesystem::path> PictureLoader::Resolve(const std::string& asset)
{
    if (!IsSafeAssetPath(asset)) return std::nullopt;
    // The operator / drops theFolder when its right side is absolute, so the check above must come
    // first.
    return theFolder / asset;
}

std::optional<PictureSize> PictureLoader::NaturalSize(const Picture& picture)
{
    if (picture.Pixels) {
        const Bitmap& b = *picture.Pixels;
        if (picture.SubWidth > 0 && picture.SubHeight > 0) return PictureSize{picture.SubWidth, picture.SubHeight};
        if (b.Width <= 0 || b.Height <= 0) return std::nullopt;
        return PictureSize{b.Width, b.Height};
    }
    if (auto it = sizes.find(picture.Asset); it != sizes.end()) return it->second;
    std::optional<PictureSize> size;
    const auto file = Resolve(picture.Asset);
    if (!file) {
        Log::Error("The picture path \"" + picture.Asset + "\" leaves the assets folder; refused");
    } else if (const auto svg = IsSvg(picture.Asset) ? SvgSizeOfFile(*file) : std::nullopt) {
        size = PictureSize{svg->W, svg->H};  // an SVG states its size: no need to rasterise it
    } else {
        SurfacePtr natural(LoadLocked(*file));
        if (natural && natural->w > 0 && natural->h > 0)
            size = PictureSize{natural->w, natural->h};
        else
            Log::Error("The picture \"" + picture.Asset + "\" cannot be read: " + IMG_GetError());
    }
    // Failures are stored too, as nullopt: the next call finds the entry and neither reads the
    // file nor logs again.
    sizes.emplace(picture.Asset, size);
    return size;
}

SurfacePtr PictureLoader::Load(const Picture& picture, int w, int h)
{
    if (w <= 0 || h <= 0) return nullptr;
    return picture.Pixels ? LoadBitmap(picture, w, h) : LoadAsset(picture.Asset, w, h);
}

SurfacePtr PictureLoader::LoadAsset(const std::string& asset, int w, int h)
{
    const auto file = Resolve(asset);
    if (!file) return nullptr;
    if (IsSvg(asset)) {
        if (cache)
            if (SurfacePtr kept = cache->Load(asset, *file, w, h)) return kept;
        SDL_RWops* rw = SDL_RWFromFile(file->c_str(), "rb");
        if (!rw) return nullptr;
        SurfacePtr raster;
        {
            std::lock_guard lock(SdlImageLock());
            raster.reset(IMG_LoadSizedSVG_RW(rw, w, h));
        }
        SDL_RWclose(rw);
        if (!raster) return nullptr;
        SurfacePtr shown = ScaleTo(raster.get(), w, h);  // a no-op unless the rasteriser rounded differently
        // Stored after ScaleTo because Store accepts only the canvas format and names the file by
        // the surface's size, which must be the w x h that a later Load asks for.
        if (cache && shown) cache->Store(asset, *file, *shown);
        return shown;
    }
    SurfacePtr natural(LoadLocked(*file));
    if (!natural) return nullptr;
    return ScaleTo(natural.get(), w, h);
}

SurfacePtr PictureLoader::LoadBitmap(const Picture& picture, int w, int h)
{
    const Bitmap& b = *picture.Pixels;
    // Four bytes per pixel: a 10 x 10 bitmap needs at least 400. This keeps the row copies below
    // inside the buffer.
    if (b.Width <= 0 || b.Height <= 0 ||
        b.Pixels.size() < static_cast<size_t>(b.Width) * static_cast<size_t>(b.Height) * 4)
        return nullptr;
    // The sub-rectangle counts from the bottom-left corner; rows are stored from the top.
    int sx = 0, sy = 0, sw = b.Width, sh = b.Height;
    if (picture.SubWidth > 0 && picture.SubHeight > 0) {
        sx = std::clamp(picture.SubX, 0, b.Width - 1);
        sw = std::clamp(picture.SubWidth, 1, b.Width - sx);
        sh = std::clamp(picture.SubHeight, 1, b.Height);
        // Flips the origin: with a height of 100, SubY 10 and SubHeight 30, sy is 60 and rows 60
        // to 89 are copied. The clamps cut an overhanging part: SubX 90 and SubWidth 20 in a width
        // of 100 leave sw at 10.
        sy = std::clamp(b.Height - picture.SubY - sh, 0, b.Height - sh);
    }
    SurfacePtr rgba(SDL_CreateRGBSurfaceWithFormat(0, sw, sh, 32, SDL_PIXELFORMAT_RGBA32));
    if (!rgba) return nullptr;
    SDL_LockSurface(rgba.get());
    // Copied row by row since the surface's pitch may be wider than sw * 4.
    for (int y = 0; y < sh; ++y)
        std::memcpy(static_cast<uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * static_cast<size_t>(rgba->pitch),
                    b.Pixels.data() +
                        (static_cast<size_t>(sy + y) * static_cast<size_t>(b.Width) + static_cast<size_t>(sx)) * 4,
                    static_cast<size_t>(sw) * 4);
    SDL_UnlockSurface(rgba.get());
    return ScaleTo(rgba.get(), w, h);
}

}  // namespace engine
