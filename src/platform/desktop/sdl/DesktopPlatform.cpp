#include "platform/desktop/sdl/DesktopPlatform.h"

#include <algorithm>
#include <cmath>

#include "platform/Log.h"
#include "platform/desktop/sdl/LateAudio.h"
#include "platform/desktop/sdl/MixerAudio.h"
#include "platform/desktop/sdl/SilentAudio.h"
#include "platform/desktop/services/LibnotifyPresenter.h"
#include "platform/desktop/store/AssetsFolder.h"
#include "platform/desktop/store/DataFolder.h"
#include "platform/desktop/store/FileLogSink.h"
#include "platform/desktop/store/SqliteSettingsStore.h"

namespace engine {

// Whether a start can go on. It plays whenever the stored progress can be read: from memory when
// the folder cannot be written (a full disk, a read-only folder or file, an I/O error), telling
// the player once that progress cannot be saved right now. It stops only when another copy of
// the game holds the folder, another program holds the settings file so that it cannot be read,
// or nothing can be read or made at all (no folder, or one that cannot be written and holds no
// progress).
std::unique_ptr<DesktopPlatform> DesktopPlatform::Create(Options options, std::string& error)
{
    // The same words whether the folder was given or is the default one: the message box shows
    // them to a player who has no terminal.
    const std::filesystem::path folder = options.DataFolder ? *options.DataFolder : DataFolderPath();
    {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (!std::filesystem::is_directory(folder)) {
            error = "The data folder " + folder.string() + " cannot be made (" +
                    (ec ? ec.message() : std::string("it is not a folder")) +
                    "); Velkaro keeps your progress there, so it cannot start";
            return nullptr;
        }
    }
    const std::optional<std::string> writeProblem = WriteProblem(folder);
    std::string holder;
    DataFolderLock::Refusal refusal{};
    auto lock = DataFolderLock::Acquire(folder, holder, &refusal);
    if (!lock) {
        error = refusal == DataFolderLock::Refusal::CannotOpen
                    ? "The data folder " + folder.string() + " cannot be used: " + holder
                    : "Velkaro is already running with the data folder " + folder.string() + " (" + holder +
                          " holds its lock); close that copy first";
        return nullptr;
    }
    auto logSink = std::make_shared<FileLogSink>(folder / "velkaro.log");
    Log::AddSink(logSink);
    const auto refuse = [&](std::string why) {
        error = std::move(why);
        Log::Error(error);
        Log::RemoveSink(logSink);
        return nullptr;
    };
    const std::filesystem::path settingsFile = folder / "settings.db";
    if (writeProblem) {
        std::error_code ec;
        if (!std::filesystem::exists(settingsFile, ec))
            return refuse("The data folder " + folder.string() + " cannot be written (" + *writeProblem +
                          ") and holds no saved progress; Velkaro keeps your progress there, so it cannot start");
        Log::Error("The data folder " + folder.string() + " cannot be written (" + *writeProblem +
                   "); the game plays from the progress it holds and saves as soon as it can");
    }
    std::unique_ptr<SettingsStore> settings;
    try {
        settings = SqliteSettingsStore::Open(settingsFile);
    } catch (const SettingsFileLocked& locked) {
        return refuse(locked.what());  // the file is left exactly as it is
    }
    if (writeProblem) settings->SavingUnavailable(*writeProblem);  // the player is told at once
    return std::unique_ptr<DesktopPlatform>(
        new DesktopPlatform(folder, std::move(lock), std::move(logSink), std::move(settings), options));
}

DesktopPlatform::DesktopPlatform(std::filesystem::path folder, std::unique_ptr<DataFolderLock> lock,
                                 std::shared_ptr<FileLogSink> logSink, std::unique_ptr<SettingsStore> settings,
                                 Options& options)
    : theFolder(std::move(folder)),
      theLock(std::move(lock)),
      theLogSink(std::move(logSink)),
      theSettings(std::move(settings)),
      share(options.Clipboard),
      clipboard(std::move(options.Clipboard), std::move(options.Paste))
{
    if (options.Sound) {
        // Opened behind the first frame (see LateAudio.h); silent until then.
        auto late = std::make_unique<LateAudio>(monotonic, [this] { return MixerAudio::Open(monotonic); });
        lateAudio = late.get();
        audio = std::move(late);
    } else {
        audio = std::make_unique<SilentAudio>(monotonic);
    }
    analytics = std::make_unique<JsonLinesAnalytics>(theFolder, wall);
    auto timers = std::make_unique<SystemdNoticeTimers>(SystemdNoticeTimers::Options{ExecutablePath(), theFolder});
    notifications = std::make_unique<SqliteNotificationScheduler>(
        theFolder / "settings.db", wall,
        std::make_unique<LibnotifyPresenter>("Velkaro", IconFolder(options.AssetsFolder)), std::move(timers));
    images = std::make_unique<HelperImageDecoder>(options.HelperProgram);
    http = std::make_unique<HelperHttpClient>(HttpLimits{}, options.HelperProgram);
    http->HoldUntilStarted();  // see FramePresented
}

std::filesystem::path DesktopPlatform::IconFolder(const std::filesystem::path& assetsFolder)
{
    return assetsFolder.empty() ? std::filesystem::path{} : assetsFolder / "pictures";
}

DesktopPlatform::~DesktopPlatform()
{
    theSettings->Save();
    notifications.reset();
    analytics.reset();  // writes what is still queued
    audio.reset();
    Log::RemoveSink(theLogSink);
}

// Changes a save could not write wait in memory (SettingsStore.h); they are tried again here
// too, not only at the player's next change: soon while the file is only held for a moment,
// every few seconds once saving fails.
void DesktopPlatform::RetrySave()
{
    constexpr double WhileBusy = 0.25;
    constexpr double WhileFailing = 2.0;
    if (!theSettings->RetryWanted()) {
        retrying = false;
        return;
    }
    const double now = monotonic.Seconds();
    if (retrying && now < nextSaveRetry) return;
    if (retrying) theSettings->Save();  // not in the frame whose own save just failed
    retrying = theSettings->RetryWanted();
    nextSaveRetry = now + (theSettings->SaveFailing() ? WhileFailing : WhileBusy);
}

void DesktopPlatform::FramePresented()
{
    if (firstFramePresented) return;
    firstFramePresented = true;
    http->Started();  // a fetch asked for at start begins now, not while the game starts
}

double DesktopPlatform::SecondsUntilDue() const
{
    // A notice is due by the wall clock, which can be set forward and does not count a
    // suspended machine's sleep as the steady clock does: looked at again within a minute.
    constexpr double NoticeRecheck = 60.0;
    constexpr double OpenerPoll = 0.25;       // a finished opener is reaped (and a failure logged)
    constexpr double SoundDevicePoll = 0.05;  // the device opening on its worker moves in soon
    double due = notifications->SecondsUntilNextDue();
    if (std::isfinite(due)) due = std::min(due, NoticeRecheck);
    if (theSettings->RetryWanted()) due = std::min(due, std::max(0.0, nextSaveRetry - monotonic.Seconds()));
    if (urls.Running() > 0) due = std::min(due, OpenerPoll);
    if (lateAudio && lateAudio->Opening()) due = std::min(due, SoundDevicePoll);
    return due;
}

void DesktopPlatform::Update()
{
    RetrySave();
    notifications->Poll();
    urls.Poll();
    if (lateAudio) {
        lateAudio->Start();  // the first Update comes after the window (SDL's video) is up
        lateAudio->Poll();
    }
}

}  // namespace engine
