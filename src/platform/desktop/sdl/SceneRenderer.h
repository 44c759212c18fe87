// SceneRenderer: draws the engine's tree into the game window, after each frame's Step.
// Design rule: the game never touches the window; only this does.
//
// What is drawn, in which order, where and at which pixel size is the shared scene walk's
// (platform/render/SceneWalk.h, the same the browser draws from); this makes the walk's textures
// with SDL (SdlRasters.h) and paints its display list. When a frame's list equals the last one
// nothing is drawn or presented, and when only some commands changed only their rectangles are
// repainted on the cached canvas. With a GPU the canvas is a target texture copied to the window;
// the software renderer paints the window's framebuffer itself and sends only the changed
// rectangles to the screen, and turns the pictures drawn at an angle itself (SoftwareRotator.h).
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "platform/Engine.h"
#include "platform/desktop/sdl/GameWindow.h"
#include "platform/desktop/sdl/SdlRasters.h"
#include "platform/desktop/sdl/SoftwareRotator.h"
#include "platform/render/DisplayList.h"
#include "platform/render/SceneWalk.h"

namespace engine {

class SceneRenderer {
public:
    // `cacheFolder`: where large rasters and the font files found are kept between runs (see
    // RasterCache.h and FontLibrary.h); none, and every start finds and rasterises afresh.
    SceneRenderer(GameWindow& window, std::filesystem::path assetsFolder,
                  std::optional<std::filesystem::path> cacheFolder = std::nullopt);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Draws and presents this frame if anything on screen changed; true when it presented.
    bool Draw(Engine& engine);
    void Invalidate() { fullRedraw = true; }  // the window was exposed: repaint everything

    struct Stats {
        uint64_t Frames = 0;       // Draw calls
        uint64_t Presented = 0;    // frames that drew and presented
        uint64_t FullRedraws = 0;  // of those, frames that repainted the whole window
        uint64_t Unchanged = 0;    // Draw calls told that nothing changed without a walk
        int64_t LastPaintedPixels = 0;
    };
    const Stats& Statistics() const { return stats; }
    const std::vector<DrawCommand>& LastFrame() const { return previous; }
    size_t CachedTextures() const { return walk.CachedTextures(); }

private:
    void Paint(const std::vector<PixelRect>& rects);
    bool EnsureCanvas();

    GameWindow& theWindow;
    SdlRasters rasters;
    SceneWalk walk;                            // after the rasters it asks; its textures go first
    SDL_Texture* canvas = nullptr;             // the last frame's pixels, repainted where they change (GPU only)
    std::unique_ptr<SoftwareRotator> rotator;  // with the software renderer only
    std::vector<SDL_Rect> updated;             // the rectangles sent to the screen this frame (software)
    int canvasW = 0, canvasH = 0;
    bool fullRedraw = true;
    std::vector<DrawCommand> current, previous;
    std::vector<PixelRect> dirty;
    Stats stats;
};

}  // namespace engine
