// Velkaro on the desktop: builds the engine on the desktop platform, loads the scene and runs
// frames until the player closes the window (or the session ends with SIGTERM / SIGINT).
// Reads top to bottom: set-up, loop (input, update, draw, wait), shut-down.
#include <cstdio>
#include <memory>
#include <string>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/desktop/sdl/DesktopAccessibility.h"
#include "platform/desktop/sdl/DesktopPlatform.h"
#include "platform/desktop/sdl/EventPump.h"
#include "platform/desktop/sdl/FrameLog.h"
#include "platform/desktop/sdl/GameWindow.h"
#include "platform/desktop/sdl/QuitSignals.h"
#include "platform/desktop/sdl/RasterCache.h"
#include "platform/desktop/sdl/SceneRenderer.h"
#include "platform/desktop/sdl/SdlImageDecoder.h"
#include "platform/desktop/sdl/SdlRuntime.h"
#include "platform/desktop/services/LibnotifyPresenter.h"
#include "platform/desktop/services/NoticeDelivery.h"
#include "platform/desktop/services/PromotionHelper.h"
#include "platform/desktop/store/AssetsFolder.h"
#include "platform/desktop/store/FolderSettings.h"
#include "platform/render/FramePacer.h"
#include "scene/LaunchState.h"
#include "scene/Scene.h"
#include "state/ProgressCommand.h"

namespace {

// `velkaro --export-progress` and `velkaro --import-progress CODE` (ProgressCommand.h): no window,
// the data folder's lock as the game takes it.
int RunProgressCommand(int argc, char** argv)
{
    using velkaro::ProgressCommand;
    const auto say = [](const ProgressCommand::Result& result) {
        if (result.ExitCode == ProgressCommand::Done)
            std::fputs(result.Text.c_str(), stdout);
        else
            std::fprintf(stderr, "velkaro: %s", result.Text.c_str());
        return result.ExitCode;
    };
    std::string error;
    const auto request = ProgressCommand::Parse({argv + 1, argv + argc}, error);
    if (!request) return say({ProgressCommand::CannotRun, error + "\n"});
    if (request->Import)
        if (const auto refused = ProgressCommand::Refusal(request->Code)) return say(*refused);  // no file opened
    auto settings =
        engine::FolderSettings::Open(request->DataFolder.value_or(engine::DataFolderPath()), request->Import, error);
    if (!settings) return say({ProgressCommand::CannotRun, error + "\n"});
    return say(request->Import ? ProgressCommand::Import(*settings->Store, request->Code)
                               : ProgressCommand::Export(*settings->Store));
}

}  // namespace

int main(int argc, char** argv)
{
    // The game starts itself as `velkaro --promotion-helper ...` for each promotion download and
    // banner decode: no window, a sandbox, one job, and the process ends (PromotionHelper.h).
    if (engine::PromotionHelper::Requested(argc, argv)) {
        engine::SdlImageDecoder decoder;
        engine::PromotionHelper::Run(argc, argv, decoder);
    }

    // A notice's timer starts the game as `velkaro --deliver-notice ID`: show it, no window.
    if (engine::NoticeDelivery::Requested(argc, argv)) {
        const auto assets = engine::FindAssetsFolder(VELKARO_ASSETS_SEARCH);  // for the notice's icon
        engine::LocalWallClock wall;
        engine::LibnotifyPresenter presenter("Velkaro", engine::DesktopPlatform::IconFolder(assets.value_or("")));
        return engine::NoticeDelivery::Run(argc, argv, wall, presenter);
    }

    if (velkaro::ProgressCommand::Requested(argc, argv)) return RunProgressCommand(argc, argv);

    // ---- set-up --------------------------------------------------------------------------
    velkaro::ResetLaunchState();
    engine::DesktopAccessibility accessibility(argc, argv);  // --speak; the desktop's settings, read meanwhile
    engine::QuitSignals::Install(engine::SdlRuntime::Wake);  // a signal ends a still screen's wait too
    engine::SdlRuntime sdl(VELKARO_APP_ID);
    if (!sdl.Ok()) return 1;
    const auto assets = engine::FindAssetsFolder(VELKARO_ASSETS_SEARCH);  // logs the folders it looked in
    if (!assets) return 2;

    std::string error;
    engine::DesktopPlatform::Options options;
    options.Clipboard = engine::SdlRuntime::SetClipboard;
    options.Paste = engine::SdlRuntime::GetClipboard;
    options.AssetsFolder = *assets;
    auto platform = engine::DesktopPlatform::Create(std::move(options), error);
    if (!platform) {
        std::fprintf(stderr, "velkaro: %s\n", error.c_str());
        engine::SdlRuntime::ShowError("Velkaro cannot start", error);  // started from a menu, no terminal shows it
        return 2;
    }
    auto window = engine::GameWindow::Open({});
    if (!window) return 1;

    engine::Engine engine(*platform);
    engine.Rand().SeedFromEntropy();  // every run its own numbers: gifts, notice ids, banners
    engine::SceneRenderer renderer(*window, *assets, engine::RasterCache::DefaultFolder());
    engine::EventPump events(*window);
    engine::FramePacer pacer(platform->Monotonic(), engine::SdlRuntime::WaitForEvent);
    engine::FrameInput input;
    auto frameLog = engine::FrameLog::FromEnvironment();     // only when the game is being measured
    engine.MainThread().SetWaker(engine::SdlRuntime::Wake);  // a posted callback ends a still screen's wait
    accessibility.Apply(engine);                             // reduced motion, the system's theme, speech
    engine.LoadScene(velkaro::scene::BuildScene());

    // ---- loop ----------------------------------------------------------------------------
    while (!platform->QuitRequested()) {
        // input
        events.Poll(input);
        if (events.QuitRequested() || engine::QuitSignals::Requested()) platform->Quit();

        // update
        engine.Step(pacer.BeginFrame(), input);
        platform->Update();

        // draw (nothing at all when nothing changed, or while the window is hidden)
        if (events.TakeRepaintRequest()) renderer.Invalidate();
        bool presented = false;
        if (!events.Hidden()) {
            const double drawStarted = frameLog ? engine::FrameLog::Now() : 0.0;
            presented = renderer.Draw(engine);
            if (presented && frameLog) frameLog->Presented(drawStarted);
            if (presented) platform->FramePresented();
        }

        accessibility.AfterFrame(engine);  // with speech on: what the frame brought

        // wait (until the next thing is due while nothing moves; see FramePacer.h)
        pacer.WaitForNextFrame(events.Hidden(), presented || !input.Keys.empty() || !input.Pointer.empty(),
                               engine.SecondsUntilDue());
    }

    // ---- shut-down -----------------------------------------------------------------------
    // The engine and its scene go first, then the window; the platform saves the settings
    // as it closes.
    platform->Settings().Save();
    engine::Log::Info("Quit in order");
    return 0;
}
