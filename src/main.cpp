// Velkaro on the desktop: reads the command line, builds the engine on the desktop platform,
// loads the scene and runs frames until the player closes the window (or the session ends it
// with SIGTERM, SIGINT or SIGHUP).
// Reads top to bottom: other runs of this binary, the command line, set-up, loop (input,
// update, draw, wait), shut-down.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/desktop/sdl/CommandLine.h"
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
#include "platform/desktop/services/RunningCopy.h"
#include "platform/desktop/store/AssetsFolder.h"
#include "platform/desktop/store/DataFolder.h"
#include "platform/desktop/store/FolderSettings.h"
#include "platform/render/FramePacer.h"
#include "scene/Assets.h"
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

namespace Exit = engine::ExitStatus;

// A start that cannot go on. When another copy holds the data folder its window comes to the
// front and this start ends quietly, as desktop programs do; otherwise the reason goes to
// standard error and, for a player who started the game from a menu and sees no terminal, into
// a message box.
int RefuseStart(const std::string& error, const std::filesystem::path& folder)
{
    std::string holder;
    engine::DataFolderLock::Refusal refusal = engine::DataFolderLock::Refusal::CannotOpen;
    const bool anotherCopy = !engine::DataFolderLock::Acquire(folder, holder, &refusal) &&
                             refusal == engine::DataFolderLock::Refusal::HeldByAnother;
    if (anotherCopy && engine::RunningCopy::AskToRaise(folder, 5.0)) {
        std::fprintf(stderr, "velkaro: already running with the data folder %s; brought its window to the front\n",
                     folder.c_str());
        return Exit::Ok;
    }
    std::fprintf(stderr, "velkaro: %s\n", error.c_str());
    engine::SdlRuntime::ShowError("Velkaro cannot start", error);
    return Exit::Refused;
}
}  // namespace

int main(int argc, char** argv)
{
    // ---- other runs of this binary ---------------------------------------------------------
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

    // `velkaro --export-progress`, `velkaro --import-progress CODE`: the transfer code, no window.
    if (velkaro::ProgressCommand::Requested(argc, argv)) return RunProgressCommand(argc, argv);

    // ---- the command line ----------------------------------------------------------------
    // Before anything else: asking for help, or a typing slip, never opens a window or touches
    // the data folder.
    const engine::CommandLine command = engine::CommandLine::Parse(argc, argv);
    switch (command.What) {
        case engine::CommandLine::Action::Help:
            std::fputs(engine::HelpText(engine::DataFolderPath(), engine::RasterCache::DefaultFolder()).c_str(),
                       stdout);
            return Exit::Ok;
        case engine::CommandLine::Action::Version:
            std::fputs(engine::VersionText().c_str(), stdout);
            return Exit::Ok;
        case engine::CommandLine::Action::Refuse:
            std::fprintf(stderr, "velkaro: %s\n", command.Error.c_str());
            return Exit::Usage;
        case engine::CommandLine::Action::Play:
            break;
    }

    // ---- set-up --------------------------------------------------------------------------
    velkaro::ResetLaunchState();
    engine::DesktopAccessibility accessibility(argc, argv);  // --speak; the desktop's settings, read meanwhile
    // Until play begins a quit signal ends the start at once (a locked file's wait, the box).
    engine::QuitSignals::Install(engine::SdlRuntime::Wake);
    engine::SdlRuntime sdl(VELKARO_APP_ID);
    if (!sdl.Ok()) return Exit::NoDisplay;
    if (const auto problem = sdl.OpenDisplay()) {
        std::fprintf(stderr, "velkaro: %s\n", problem->c_str());
        return Exit::NoDisplay;
    }
    const auto assets = engine::FindAssetsFolder(VELKARO_ASSETS_SEARCH);  // logs the folders it looked in
    if (!assets) return Exit::Refused;

    std::string error;
    engine::DesktopPlatform::Options options;
    // Absolute: the notices' timers run `velkaro --deliver-notice ID --data-folder DIR` elsewhere.
    std::optional<std::filesystem::path> dataFolder;
    if (command.DataFolder) {
        std::error_code ec;  // a working folder that is gone leaves the path as given
        dataFolder = std::filesystem::absolute(*command.DataFolder, ec);
        if (ec) dataFolder = command.DataFolder;
    }
    options.DataFolder = dataFolder;
    options.Clipboard = engine::SdlRuntime::SetClipboard;
    options.Paste = engine::SdlRuntime::GetClipboard;
    options.AssetsFolder = *assets;
    auto platform = engine::DesktopPlatform::Create(std::move(options), error);
    if (!platform) return RefuseStart(error, dataFolder.value_or(engine::DataFolderPath()));
    // From here a quit signal saves and quits in order, as closing the window does.
    engine::QuitSignals::QuitInOrder();
    auto window = engine::GameWindow::Open({});
    if (!window) return Exit::NoDisplay;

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
    // Another start of the game brings this window to the front (RunningCopy.h).
    auto runningCopy =
        engine::RunningCopy::Listen(platform->DataDirectory(), [&engine, &window](std::function<void()> done) {
            engine.MainThread().Post([&window, done = std::move(done)] {
                window->Raise();
                done();
            });
        });
    bool iconSet = false;

    // ---- loop ----------------------------------------------------------------------------
    for (;;) {
        // input: a close (the window manager's, or a quit signal) ends the loop at once, before
        // another frame or a wait for the next thing due. After a wait that ended with no event
        // (a still screen's timed check) there is nothing to read.
        if (pacer.TimedOut())
            input.Clear();
        else
            events.Poll(input);
        if (events.QuitRequested() || engine::QuitSignals::Requested()) platform->Quit();
        if (platform->QuitRequested()) break;

        // update
        engine.Step(pacer.BeginFrame(), input);
        platform->Update();
        if (platform->QuitRequested()) break;  // the game itself quit (Escape on the menu)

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

        // The icon is drawn once the first frame is up, so that it never delays it.
        if (presented && !iconSet) {
            window->SetIcon(*assets, velkaro::assets::PictureAppIcon);
            iconSet = true;
        }

        // wait: a frame while a player acts, else until the next thing is due (FramePacer.h)
        pacer.WaitForNextFrame(events.Hidden(), !input.Keys.empty() || !input.Pointer.empty(),
                               engine.SecondsUntilDue());
    }

    // ---- shut-down -----------------------------------------------------------------------
    // The listener goes first (no raise is posted to an engine that is going), then the
    // engine and its scene, then the window; the platform saves the settings as it closes.
    runningCopy.reset();
    platform->Settings().Save();
    engine::Log::Info("Quit in order");
    return Exit::Ok;
}
