// GameWindow: the one SDL window, its renderer and where the canvas sits in it. The window is
// portrait, resizable and high-DPI aware; the canvas is letterboxed into its real pixels.
//
// Renderer choice: with a real GPU the accelerated renderer draws; without one (no DRM render
// node, or only a software GL such as llvmpipe) SDL's software renderer draws straight into
// the window's framebuffer (no GL is loaded at all), which starts in a third of the time and a
// quarter of the memory.
#pragma once

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/Geometry.h"
#include "platform/render/Letterbox.h"

namespace engine {

class GameWindow {
public:
    struct Options {
        std::string Title = "Velkaro";
        int Width = 540;  // points; shrunk to fit a smaller screen, keeping the aspect
        int Height = 960;
        bool ForceSoftware = false;
    };
    // Null (logged) when no window can be made.
    static std::unique_ptr<GameWindow> Open(const Options& options);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    SDL_Window* Handle() const { return theWindow; }
    SDL_Renderer* Renderer() const { return theRenderer; }
    uint32_t Id() const { return SDL_GetWindowID(theWindow); }
    bool IsSoftware() const { return isSoftware; }
    const std::string& RendererName() const { return rendererName; }

    // Re-reads the drawable size; true when it changed since the last call.
    bool Refresh();
    const Letterbox& Box() const { return box; }
    // A pointer position in window points to canvas units.
    Vec2 PointerToCanvas(int x, int y) const;

    // Shows the window in front of the others with the keyboard's focus, restored if it was
    // minimised (another start of the game asked for it).
    void Raise();
    // The icon task bars and window switchers show, drawn from `asset` of the game's pictures
    // (an SVG, at IconPixels a side); false, logged, when it cannot be read.
    bool SetIcon(const std::filesystem::path& assetsFolder, const std::string& asset);
    static constexpr int IconPixels = 128;

private:
    GameWindow(SDL_Window* window, SDL_Renderer* renderer, bool software);

    SDL_Window* theWindow;
    SDL_Renderer* theRenderer;
    bool isSoftware;
    std::string rendererName;
    Letterbox box;
};

// True when this machine has a GPU worth using (a DRM render node whose GL is not a software
// rasteriser). Checked without loading GL when there is no render node.
bool HasRenderNode();
bool IsSoftwareGlRenderer(const std::string& glRenderer);  // "llvmpipe (LLVM 15...)" -> true

}  // namespace engine
