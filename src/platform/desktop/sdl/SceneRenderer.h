// SceneRenderer: draws the engine's tree into the game window, after each frame's Step.
// Design rule: the game never touches the window; only this does.
//
// Every node active in the hierarchy is drawn, parent before children, children in order: its
// Image (a picture, or a rounded rectangle or circle in its tint), then its TextLabel. Animator
// poses move, turn and scale a node and its subtree; their alpha multiplies down the subtree. A
// button held under the pointer draws its subtree darker and slightly smaller. A Dissolve
// eats its node's picture away.
//
// Nothing is rasterised twice: each picture, shape and text is turned into a texture at the
// exact pixel size it is shown at (so it stays sharp on any screen) and kept while it is used.
// Each frame becomes a DisplayList; when it equals the last one nothing is drawn or presented,
// and when only some commands changed only their rectangles are repainted on the cached canvas.
// With a GPU the canvas is a target texture copied to the window; the software renderer paints
// the window's framebuffer itself and sends only the changed rectangles to the screen.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Engine.h"
#include "platform/desktop/sdl/FontLibrary.h"
#include "platform/desktop/sdl/GameWindow.h"
#include "platform/desktop/sdl/PictureLoader.h"
#include "platform/desktop/sdl/SurfacePtr.h"
#include "platform/render/DisplayList.h"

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
    void Invalidate() { fullRedraw_ = true; }  // the window was exposed: repaint everything

    struct Stats {
        uint64_t Frames = 0;       // Draw calls
        uint64_t Presented = 0;    // frames that drew and presented
        uint64_t FullRedraws = 0;  // of those, frames that repainted the whole window
        int64_t LastPaintedPixels = 0;
    };
    const Stats& Statistics() const { return stats_; }
    const std::vector<DrawCommand>& LastFrame() const { return previous_; }
    size_t CachedTextures() const;

private:
    struct Walk;
    struct ImageSlot;
    struct TextSlot;
    void BuildFrame(Engine& engine);
    void WalkNode(const Node& node, const Walk& parent);
    void EmitImage(const Node& node, const Image& image, const Walk& at);
    void EmitText(const Node& node, const TextLabel& label, const Walk& at);
    void EmitFocusRing(const Node& node, const Walk& at);
    void EmitPill(const Node& node, const TextLabel& label, TextSlot& slot, float x, float y, const Walk& at);
    void Emit(const TextureRef& texture, float x, float y, float w, float h, const Walk& at, Color mod, float alpha);
    TextureRef Cached(const std::string& key, const std::function<SurfacePtr()>& make);
    TextureRef DissolvedTexture(ImageSlot& slot, const Dissolve& dissolve, const std::function<SurfacePtr()>& make);
    void Paint(const std::vector<PixelRect>& rects);
    bool EnsureCanvas();
    void Sweep();

    GameWindow& window_;
    FontLibrary fonts_;
    PictureLoader pictures_;
    SDL_Texture* canvas_ = nullptr;  // the last frame's pixels, repainted where they change (GPU only)
    std::vector<SDL_Rect> updated_;  // the rectangles sent to the screen this frame (software)
    int canvasW_ = 0, canvasH_ = 0;
    bool fullRedraw_ = true;
    uint64_t build_ = 0;

    std::vector<DrawCommand> current_, previous_;
    std::vector<PixelRect> dirty_;
    struct CacheEntry {
        TextureRef Texture;
        uint64_t LastUse = 0;
    };
    std::unordered_map<std::string, CacheEntry> cache_;
    std::unordered_map<const Image*, std::unique_ptr<ImageSlot>> imageSlots_;
    std::unordered_map<const TextLabel*, std::unique_ptr<TextSlot>> textSlots_;

    const Node* pressedNode_ = nullptr;  // this frame's held button, drawn pressed
    const Node* focusedNode_ = nullptr;  // the keyboard focus, drawn with a ring
    struct FocusRing {                   // the ring's last textures: a still focus allocates nothing
        int W = 0, H = 0;                // the button in pixels
        bool Ellipse = false;
        float Corner = 0.0f;
        TextureRef Rings[2];
    };
    FocusRing focusRing_;
    Stats stats_;
};

}  // namespace engine
