// Measures the renderer on the demo scene (not a test: it prints figures, asserts nothing).
// Run it in Xvfb or on a desktop; the software renderer is forced, at a 540 x 960 window:
//   full redraw   every pixel repainted (a screen switch, an exposed window)
//   spinner frame only the turning spinner repainted over the cached canvas
//   idle frame    nothing changed: the frame is built and compared, nothing drawn
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "platform/Animator.h"
#include "platform/Engine.h"
#include "platform/desktop/sdl/GameWindow.h"
#include "platform/desktop/sdl/SceneRenderer.h"
#include "platform/desktop/sdl/SdlRuntime.h"
#include "platform/headless/HeadlessPlatform.h"
#include "scene/Scene.h"

namespace {
using Clock = std::chrono::steady_clock;

struct Figures {
    double P50, P99, Max;
};

Figures Summarise(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    auto at = [&](double q) { return ms[std::min(ms.size() - 1, static_cast<size_t>(q * ms.size()))]; };
    return {at(0.5), at(0.99), ms.back()};
}

template <class F>
std::vector<double> Time(int frames, F&& frame)
{
    std::vector<double> ms;
    for (int i = 0; i < frames; ++i) {
        const auto t0 = Clock::now();
        frame();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    return ms;
}
}  // namespace

int main()
{
    engine::SdlRuntime sdl;
    engine::HeadlessPlatform platform(std::filesystem::temp_directory_path());
    engine::Engine engine(platform);
    auto window = engine::GameWindow::Open({"Velkaro", 540, 960, true});
    if (!window) return 1;
    SDL_SetWindowSize(window->Handle(), 540, 960);
    engine::SceneRenderer renderer(*window, VELKARO_ASSETS_DIR);
    engine::Node& world = engine.LoadScene(velkaro::scene::BuildScene());
    engine::Node* spinner = world.FindDescendant("Spinner");
    const engine::FrameInput none;

    for (int i = 0; i < 10; ++i) {  // warm the caches
        engine.Step(1.0 / 60, none);
        renderer.Draw(engine);
    }
    const auto full = Summarise(Time(300, [&] {
        engine.Step(1.0 / 60, none);
        renderer.Invalidate();
        renderer.Draw(engine);
    }));
    const auto spinning = Summarise(Time(300, [&] {
        engine.Step(1.0 / 60, none);
        renderer.Draw(engine);
    }));
    spinner->GetAnimator()->Play("Spin", -1, 0.0f);
    spinner->SetActive(false);  // a still screen
    engine.Step(1.0 / 60, none);
    renderer.Draw(engine);
    const uint64_t presentedBefore = renderer.Statistics().Presented;
    const auto idle = Summarise(Time(600, [&] {
        engine.Step(1.0 / 60, none);
        renderer.Draw(engine);
    }));
    const bool idleDrewNothing = renderer.Statistics().Presented == presentedBefore;

    std::printf("renderer %s, window %d x %d pixels, %zu draw commands, %zu cached textures\n",
                window->RendererName().c_str(), window->Box().PixelsW(), window->Box().PixelsH(),
                renderer.LastFrame().size(), renderer.CachedTextures());
    std::printf("%-34s %8s %8s %8s\n", "frame (Step + Draw)", "p50 ms", "p99 ms", "max ms");
    std::printf("%-34s %8.3f %8.3f %8.3f\n", "full redraw", full.P50, full.P99, full.Max);
    std::printf("%-34s %8.3f %8.3f %8.3f\n", "spinner only (partial repaint)", spinning.P50, spinning.P99,
                spinning.Max);
    std::printf("%-34s %8.3f %8.3f %8.3f\n", "idle (nothing changed)", idle.P50, idle.P99, idle.Max);
    std::printf("idle frames presented nothing: %s\n", idleDrewNothing ? "yes" : "NO");
    std::printf("idle CPU at 60 frames a second: %.2f%% of a core\n", idle.P50 * 60.0 / 10.0);
    return 0;
}
