// DesktopPlatform: the engine's platform on a Linux desktop. It owns the data folder (and the
// lock that keeps a second copy of the game out of it), the log file, the SQLite settings, the
// steady and wall clocks, SDL audio (or silence), SDL_image decoding, the URL opener and the
// in-game share sheet.
//
// Stand-ins: analytics, notifications, HTTP and rewarded video are the headless platform's
// recording services until their desktop versions land. Each sits behind a member named
// standIn... so swapping it is a one-line change here.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/Platform.h"
#include "platform/desktop/sdl/DesktopClocks.h"
#include "platform/desktop/sdl/InGameShareSheet.h"
#include "platform/desktop/sdl/SdlImageDecoder.h"
#include "platform/desktop/sdl/XdgUrlOpener.h"
#include "platform/headless/RecordingServices.h"

namespace engine {

class DataFolderLock;
class LateAudio;
class FileLogSink;

class DesktopPlatform : public Platform {
public:
    struct Options {
        std::optional<std::filesystem::path> DataFolder;  // else $XDG_DATA_HOME/velkaro
        bool Sound = true;                                // false: silent, no device opened
        InGameShareSheet::Clipboard Clipboard;            // where "Copy" puts the text
    };
    // Null, with `error` saying why for the player, when the data folder cannot be made or
    // another running copy of the game holds it.
    static std::unique_ptr<DesktopPlatform> Create(Options options, std::string& error);
    ~DesktopPlatform() override;  // saves the settings

    SettingsStore& Settings() override { return *settings_; }
    const MonotonicClock& Monotonic() const override { return monotonic_; }
    const WallClock& Wall() const override { return wall_; }
    AudioDevice& Audio() override { return *audio_; }
    ImageDecoder& Images() override { return images_; }
    UrlOpener& Urls() override { return urls_; }
    ShareSheet& Share() override { return share_; }
    AnalyticsService& Analytics() override { return standInAnalytics_; }
    NotificationScheduler& Notifications() override { return standInNotifications_; }
    RewardedAdClient& Ads() override { return standInAds_; }
    HttpClient& Http() override { return standInHttp_; }
    const std::filesystem::path& DataDirectory() const override { return folder_; }
    void Quit() override { quitRequested_ = true; }
    bool QuitRequested() const override { return quitRequested_; }

    void Update();  // once a frame, after Step: reaps finished URL openers, brings in the sound device

private:
    DesktopPlatform(std::filesystem::path folder, std::unique_ptr<DataFolderLock> lock, Options& options);

    std::filesystem::path folder_;
    std::unique_ptr<DataFolderLock> lock_;
    std::shared_ptr<FileLogSink> logSink_;
    std::unique_ptr<SettingsStore> settings_;
    SteadyClock monotonic_;
    LocalWallClock wall_;
    std::unique_ptr<AudioDevice> audio_;
    LateAudio* lateAudio_ = nullptr;  // audio_ when sound is on, until and after its device opens
    SdlImageDecoder images_;
    XdgUrlOpener urls_;
    InGameShareSheet share_;
    // ---- stand-ins until the desktop services land ---------------------------------------
    RecordingAnalytics standInAnalytics_;
    RecordingNotifications standInNotifications_{wall_};
    ScriptedRewardedAdClient standInAds_;
    OfflineHttpClient standInHttp_;
    bool quitRequested_ = false;
};

}  // namespace engine
