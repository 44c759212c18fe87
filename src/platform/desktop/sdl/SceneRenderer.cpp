// Sections: drawing | painting
#include "platform/desktop/sdl/SceneRenderer.h"

#include <cassert>

#include "platform/Log.h"

namespace engine {

namespace {
constexpr SDL_Color BarColor{24, 18, 32, 255};        // bars the backdrop does not cover (it has none)
constexpr SDL_Color CanvasColor{250, 247, 252, 255};  // under the scene's own background
}  // namespace

SceneRenderer::SceneRenderer(GameWindow& window, std::filesystem::path assetsFolder,
                             std::optional<std::filesystem::path> cacheFolder)
    : theWindow(window), rasters(window, std::move(assetsFolder), std::move(cacheFolder)), walk(rasters)
{
    current.reserve(512);
    previous.reserve(512);
    if (theWindow.IsSoftware()) rotator = std::make_unique<SoftwareRotator>(theWindow.Renderer(), theWindow.Handle());
}

SceneRenderer::~SceneRenderer()
{
    rotator.reset();
    if (canvas) SDL_DestroyTexture(canvas);  // the walk's textures go with it, before the window
}

// ---- drawing -------------------------------------------------------------------------------

bool SceneRenderer::Draw(Engine& engine)
{
    ++stats.Frames;
    if (theWindow.Refresh()) fullRedraw = true;
    if (!EnsureCanvas()) return false;
    const Affine mapping = theWindow.Box().CanvasToPixels();
    const PixelRect screen{0, 0, canvasW, canvasH};  // the backdrop fills its bars too
    // A frame that changed nothing on screen (a still screen's timed check) is told so without
    // a walk; a debug build walks anyway and holds the check to it.
    if (!fullRedraw && walk.Unchanged(engine, mapping, screen)) {
#ifndef NDEBUG
        walk.Build(engine, mapping, current, nullptr, screen);
        assert(current == previous && "SceneWalk::Unchanged missed a change");
#endif
        ++stats.Unchanged;
        return false;
    }
    walk.Build(engine, mapping, current, nullptr, screen);
    if (rotator) {
        rotator->Prepare(current, canvas);
        for (DrawCommand& c : current) rotator->TightenBounds(c);
    }
    if (fullRedraw) {
        dirty.assign(1, screen);
    } else {
        DiffFrames(previous, current, screen, dirty);
    }
    if (dirty.empty()) return false;
    Paint(dirty);
    stats.FullRedraws += fullRedraw ? 1 : 0;
    fullRedraw = false;
    ++stats.Presented;
    std::swap(previous, current);
    return true;
}

// ---- painting ------------------------------------------------------------------------------

bool SceneRenderer::EnsureCanvas()
{
    const Letterbox& box = theWindow.Box();
    if (box.PixelsW() <= 0 || box.PixelsH() <= 0) return false;
    if (theWindow.IsSoftware()) {
        // The software renderer draws into the window's own framebuffer, which keeps its pixels
        // from frame to frame: that is the canvas, and no copy of it is needed.
        if (canvasW != box.PixelsW() || canvasH != box.PixelsH()) fullRedraw = true;
        canvasW = box.PixelsW();
        canvasH = box.PixelsH();
        return true;
    }
    if (canvas && canvasW == box.PixelsW() && canvasH == box.PixelsH()) return true;
    if (canvas) SDL_DestroyTexture(canvas);
    canvas = SDL_CreateTexture(theWindow.Renderer(), CanvasPixelFormat, SDL_TEXTUREACCESS_TARGET, box.PixelsW(),
                               box.PixelsH());
    if (!canvas) {
        Log::Error(std::string("The canvas cannot be made: ") + SDL_GetError());
        canvasW = canvasH = 0;
        return false;
    }
    canvasW = box.PixelsW();
    canvasH = box.PixelsH();
    fullRedraw = true;
    return true;
}

void SceneRenderer::Paint(const std::vector<PixelRect>& rects)
{
    SDL_Renderer* r = theWindow.Renderer();
    const PixelRect viewport = theWindow.Box().Viewport();
    if (canvas) SDL_SetRenderTarget(r, canvas);
    stats.LastPaintedPixels = 0;
    for (const PixelRect& rect : rects) {
        stats.LastPaintedPixels += int64_t(rect.W) * rect.H;
        const SDL_Rect clip{rect.X, rect.Y, rect.W, rect.H};
        SDL_RenderSetClipRect(r, &clip);
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(r, BarColor.r, BarColor.g, BarColor.b, BarColor.a);
        SDL_RenderFillRect(r, &clip);
        const PixelRect inside = Intersection(rect, viewport);
        if (!inside.Empty()) {
            const SDL_Rect fill{inside.X, inside.Y, inside.W, inside.H};
            SDL_SetRenderDrawColor(r, CanvasColor.r, CanvasColor.g, CanvasColor.b, CanvasColor.a);
            SDL_RenderFillRect(r, &fill);
        }
        for (const DrawCommand& c : current) {
            if (!Intersects(c.Bounds, rect)) continue;
            SDL_Texture* texture = static_cast<SDL_Texture*>(c.Handle);  // a Texture's, set by the walk
            SDL_SetTextureColorMod(texture, c.R, c.G, c.B);
            SDL_SetTextureAlphaMod(texture, c.A);
            const SDL_Rect src{c.Source.X, c.Source.Y, c.Source.W, c.Source.H};
            const SDL_FRect dst{c.X, c.Y, c.W, c.H};
            const SDL_Rect* from = c.Source.Empty() ? nullptr : &src;
            if (c.Angle == 0.0f)
                SDL_RenderCopyF(r, texture, from, &dst);
            else if (!rotator || !rotator->Draw(c, clip))
                SDL_RenderCopyExF(r, texture, from, &dst, c.Angle, nullptr, SDL_FLIP_NONE);
        }
    }
    SDL_RenderSetClipRect(r, nullptr);
    if (!canvas) {
        // Straight into the framebuffer: only the rectangles that changed go to the screen.
        SDL_RenderFlush(r);
        updated.clear();
        for (const PixelRect& rect : rects) updated.push_back({rect.X, rect.Y, rect.W, rect.H});
        if (SDL_UpdateWindowSurfaceRects(theWindow.Handle(), updated.data(), static_cast<int>(updated.size())) != 0)
            SDL_RenderPresent(r);
        return;
    }
    SDL_SetRenderTarget(r, nullptr);
    SDL_RenderCopy(r, canvas, nullptr, nullptr);
    SDL_RenderPresent(r);
}

}  // namespace engine
