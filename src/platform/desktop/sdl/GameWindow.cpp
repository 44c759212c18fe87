/*
 * Opens the window with a renderer that suits the machine and keeps the letterbox that ties its
 * pixels to the canvas. Open sets the SDL hints before it creates what they affect, tries the
 * accelerated renderer when there is a render node, and otherwise, or when that attempt yields
 * nothing, makes a software one. The constructor takes over both handles and calls Refresh to fill
 * the letterbox. PointerToCanvas works from that stored letterbox, so after a resize Refresh has
 * to run before pointer positions match the window again.
 */
#include "platform/desktop/sdl/GameWindow.h"

#include <algorithm>
#include <filesystem>

#include "platform/Log.h"
#include "platform/desktop/sdl/PictureLoader.h"

namespace engine {

// ---- choosing a renderer -------------------------------------------------------------------

bool HasRenderNode()
{
    // With an error code passed in, a missing /dev/dri gives an empty range instead of an
    // exception, and the answer is then false.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec))
        if (entry.path().filename().string().rfind("renderD", 0) == 0) return true;
    return false;
}

bool IsSoftwareGlRenderer(const std::string& glRenderer)
{
    std::string r = glRenderer;
    // The lambda takes an unsigned char because tolower is undefined for negative values, which a
    // plain char can hold.
    std::transform(r.begin(), r.end(), r.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* soft : {"llvmpipe", "softpipe", "swrast", "software rasterizer", "lavapipe"})
        if (r.find(soft) != std::string::npos) return true;
    return false;
}

namespace {
std::string GlRendererString()
{
    using GetString = const unsigned char* (*)(unsigned int);
    // Looked up at run time, so the program need not link to GL. The string can only be read while
    // a GL context is current, which is why this is asked after an OpenGL renderer has been
    // created.
    auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int GlRenderer = 0x1F01;
    const unsigned char* s = get ? get(GlRenderer) : nullptr;
    return s ? reinterpret_cast<const char*>(s) : "";
}

SDL_Renderer* TryAccelerated(SDL_Window* window)
{
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!r) return nullptr;
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(r, &info);
    const std::string name = info.name ? info.name : "";
    // The prefix test matches "opengl" and also names such as "opengles2". It comes first so that
    // GL is not queried when another kind of renderer was made.
    if (name.rfind("opengl", 0) == 0 && IsSoftwareGlRenderer(GlRendererString())) {
        SDL_DestroyRenderer(r);
        return nullptr;
    }
    return r;
}

// The default size, shrunk to fit the screen's usable height when that is smaller.
void FitToDisplay(int& w, int& h)
{
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.h <= 0) return;
    const int room = usable.h - 60;  // title bar and some air
    // A size that already fits stays as it is, and so does one on a screen with under 240 points
    // of room, where shrinking would leave the window too small to use.
    if (h <= room || room < 240) return;
    // The width is scaled first because it needs the old height. For 540 x 960 on a screen with
    // 768 usable points, room is 708, so the width becomes 540 * 708 / 960 = 398 and the height
    // 708.
    w = w * room / h;
    h = room;
}
}  // namespace

// ---- the window ----------------------------------------------------------------------------

std::unique_ptr<GameWindow> GameWindow::Open(const Options& options)
{
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Error(std::string("No window can be opened: ") + SDL_GetError());
        return nullptr;
    }
    const bool gpu = !options.ForceSoftware && HasRenderNode();
    // Without a GPU the window's own framebuffer is drawn into, never a GL-backed one.
    if (!gpu) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    int w = options.Width, h = options.Height;
    FitToDisplay(w, h);
    SDL_Window* window = SDL_CreateWindow(options.Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        Log::Error(std::string("No window can be opened: ") + SDL_GetError());
        return nullptr;
    }
    SDL_SetWindowMinimumSize(window, 180, 320);
    SDL_Renderer* renderer = gpu ? TryAccelerated(window) : nullptr;
    bool software = false;
    if (!renderer) {
        // Set again for the case where a render node exists but the accelerated renderer was
        // refused: the hint above was skipped then, and the software renderer must not get a
        // GL-backed framebuffer.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
        software = true;
    }
    if (!renderer) {
        Log::Error(std::string("Nothing can draw in the window: ") + SDL_GetError());
        // No GameWindow owns the window yet, so it is destroyed by hand on this path.
        SDL_DestroyWindow(window);
        return nullptr;
    }
    return std::unique_ptr<GameWindow>(new GameWindow(window, renderer, software));
}

GameWindow::GameWindow(SDL_Window* window, SDL_Renderer* renderer, bool software)
    : theWindow(window), theRenderer(renderer), isSoftware(software)
{
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(theRenderer, &info);
    rendererName = info.name ? info.name : "unknown";
    // Fills the letterbox from the real output size, which the log line below reads.
    Refresh();
    Log::Info("Drawing with the " + rendererName + " renderer at " + std::to_string(box.PixelsW()) + " x " +
              std::to_string(box.PixelsH()) + " pixels");
}

GameWindow::~GameWindow()
{
    // The renderer goes first because it draws into the window.
    SDL_DestroyRenderer(theRenderer);
    SDL_DestroyWindow(theWindow);
}

bool GameWindow::Refresh()
{
    int pw = 0, ph = 0;
    // The output size is in real pixels, which on a high-DPI screen can exceed the window's size
    // in points; the window size is only the fallback.
    if (SDL_GetRendererOutputSize(theRenderer, &pw, &ph) != 0) SDL_GetWindowSize(theWindow, &pw, &ph);
    if (pw == box.PixelsW() && ph == box.PixelsH()) return false;
    box = Letterbox(pw, ph);
    return true;
}

Vec2 GameWindow::PointerToCanvas(int x, int y) const
{
    int ww = 0, wh = 0;
    SDL_GetWindowSize(theWindow, &ww, &wh);
    // SDL reports the pointer in window points while the letterbox is measured in pixels, so the
    // position is scaled to pixels before it is mapped onto the canvas.
    const Vec2 pixels =
        PointsToPixels({static_cast<float>(x), static_cast<float>(y)}, ww, wh, box.PixelsW(), box.PixelsH());
    return box.ToCanvas(pixels);
}

void GameWindow::Raise()
{
    if (SDL_GetWindowFlags(theWindow) & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(theWindow);
    SDL_ShowWindow(theWindow);
    SDL_RaiseWindow(theWindow);  // stacks it on top and asks the window manager to activate it
    // Without a window manager (or with one that leaves focus to the programs) the activation
    // request does nothing: take the focus too. Refused while the window is not yet mapped.
    if (SDL_SetWindowInputFocus(theWindow) != 0)
        Log::Info(std::string("The window could not take the focus: ") + SDL_GetError());
}

bool GameWindow::SetIcon(const std::filesystem::path& assetsFolder, const std::string& asset)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(assetsFolder / asset, ec)) {
        Log::Info("The window keeps the desktop's own icon: " + (assetsFolder / asset).string() + " is missing");
        return false;
    }
    PictureLoader pictures(assetsFolder);
    const SurfacePtr icon = pictures.Load(Picture::FromAsset(asset), IconPixels, IconPixels);
    if (!icon) return false;                   // logged by the loader
    SDL_SetWindowIcon(theWindow, icon.get());  // the window system keeps its own copy
    return true;
}

}  // namespace engine
