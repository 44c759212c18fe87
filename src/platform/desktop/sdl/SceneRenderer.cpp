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
    : window_(window), rasters_(window, std::move(assetsFolder), std::move(cacheFolder)), walk_(rasters_)
{
    current_.reserve(512);
    previous_.reserve(512);
    if (window_.IsSoftware()) rotator_ = std::make_unique<SoftwareRotator>(window_.Renderer(), window_.Handle());
}

SceneRenderer::~SceneRenderer()
{
    rotator_.reset();
    if (canvas_) SDL_DestroyTexture(canvas_);  // the walk's textures go with it, before the window
}

// ---- drawing -------------------------------------------------------------------------------

bool SceneRenderer::Draw(Engine& engine)
{
    ++stats_.Frames;
    if (window_.Refresh()) fullRedraw_ = true;
    if (!EnsureCanvas()) return false;
    const Affine mapping = window_.Box().CanvasToPixels();
    const PixelRect screen{0, 0, canvasW_, canvasH_};  // the backdrop fills its bars too
    // A frame that changed nothing on screen (a still screen's timed check) is told so without
    // a walk; a debug build walks anyway and holds the check to it.
    if (!fullRedraw_ && walk_.Unchanged(engine, mapping, screen)) {
#ifndef NDEBUG
        walk_.Build(engine, mapping, current_, nullptr, screen);
        assert(current_ == previous_ && "SceneWalk::Unchanged missed a change");
#endif
        ++stats_.Unchanged;
        return false;
    }
    walk_.Build(engine, mapping, current_, nullptr, screen);
    if (rotator_) {
        rotator_->Prepare(current_, canvas_);
        for (DrawCommand& c : current_) rotator_->TightenBounds(c);
    }
    if (fullRedraw_) {
        dirty_.assign(1, screen);
    } else {
        DiffFrames(previous_, current_, screen, dirty_);
    }
    if (dirty_.empty()) return false;
    Paint(dirty_);
    stats_.FullRedraws += fullRedraw_ ? 1 : 0;
    fullRedraw_ = false;
    ++stats_.Presented;
    std::swap(previous_, current_);
    return true;
}

// ---- painting ------------------------------------------------------------------------------

bool SceneRenderer::EnsureCanvas()
{
    const Letterbox& box = window_.Box();
    if (box.PixelsW() <= 0 || box.PixelsH() <= 0) return false;
    if (window_.IsSoftware()) {
        // The software renderer draws into the window's own framebuffer, which keeps its pixels
        // from frame to frame: that is the canvas, and no copy of it is needed.
        if (canvasW_ != box.PixelsW() || canvasH_ != box.PixelsH()) fullRedraw_ = true;
        canvasW_ = box.PixelsW();
        canvasH_ = box.PixelsH();
        return true;
    }
    if (canvas_ && canvasW_ == box.PixelsW() && canvasH_ == box.PixelsH()) return true;
    if (canvas_) SDL_DestroyTexture(canvas_);
    canvas_ = SDL_CreateTexture(window_.Renderer(), CanvasPixelFormat, SDL_TEXTUREACCESS_TARGET, box.PixelsW(),
                                box.PixelsH());
    if (!canvas_) {
        Log::Error(std::string("The canvas cannot be made: ") + SDL_GetError());
        canvasW_ = canvasH_ = 0;
        return false;
    }
    canvasW_ = box.PixelsW();
    canvasH_ = box.PixelsH();
    fullRedraw_ = true;
    return true;
}

void SceneRenderer::Paint(const std::vector<PixelRect>& rects)
{
    SDL_Renderer* r = window_.Renderer();
    const PixelRect viewport = window_.Box().Viewport();
    if (canvas_) SDL_SetRenderTarget(r, canvas_);
    stats_.LastPaintedPixels = 0;
    for (const PixelRect& rect : rects) {
        stats_.LastPaintedPixels += int64_t(rect.W) * rect.H;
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
        for (const DrawCommand& c : current_) {
            if (!Intersects(c.Bounds, rect)) continue;
            SDL_Texture* texture = static_cast<SDL_Texture*>(c.Handle);  // a Texture's, set by the walk
            SDL_SetTextureColorMod(texture, c.R, c.G, c.B);
            SDL_SetTextureAlphaMod(texture, c.A);
            const SDL_Rect src{c.Source.X, c.Source.Y, c.Source.W, c.Source.H};
            const SDL_FRect dst{c.X, c.Y, c.W, c.H};
            const SDL_Rect* from = c.Source.Empty() ? nullptr : &src;
            if (c.Angle == 0.0f)
                SDL_RenderCopyF(r, texture, from, &dst);
            else if (!rotator_ || !rotator_->Draw(c, clip))
                SDL_RenderCopyExF(r, texture, from, &dst, c.Angle, nullptr, SDL_FLIP_NONE);
        }
    }
    SDL_RenderSetClipRect(r, nullptr);
    if (!canvas_) {
        // Straight into the framebuffer: only the rectangles that changed go to the screen.
        SDL_RenderFlush(r);
        updated_.clear();
        for (const PixelRect& rect : rects) updated_.push_back({rect.X, rect.Y, rect.W, rect.H});
        if (SDL_UpdateWindowSurfaceRects(window_.Handle(), updated_.data(), static_cast<int>(updated_.size())) != 0)
            SDL_RenderPresent(r);
        return;
    }
    SDL_SetRenderTarget(r, nullptr);
    SDL_RenderCopy(r, canvas_, nullptr, nullptr);
    SDL_RenderPresent(r);
}

}  // namespace engine
