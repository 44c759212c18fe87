// DesktopPlatform: the engine's platform on a Linux desktop. It owns the data folder (and the
// lock that keeps a second copy of the game out of it), the log file, the SQLite settings, the
// steady and wall clocks, SDL audio (or silence), SDL_image decoding, the URL opener and the
// in-game share sheet.
//
// It also owns the desktop's outside services: the JSON-lines analytics writer, the notification
// scheduler (kept in the settings file, shown through libnotify, with a systemd user timer per
// notice so it comes also while the game is closed), the HTTP client and the decoder of pictures
// from outside (both run each request in a promotion helper process: libcurl, TLS and the image
// codecs never touch outside bytes in the game's own), and the house-ad client that stands for a
// rewarded-video network.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/Platform.h"
#include "platform/SystemClocks.h"
#include "platform/desktop/sdl/XdgUrlOpener.h"
#include "platform/desktop/services/HelperHttpClient.h"
#include "platform/desktop/services/HelperImageDecoder.h"
#include "platform/desktop/services/JsonLinesAnalytics.h"
#include "platform/desktop/services/SqliteNotificationScheduler.h"
#include "platform/overlays/HouseAdClient.h"
#include "platform/overlays/InGameShareSheet.h"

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
        FunctionClipboard::PasteCall Paste;               // the clipboard's text, for a paste
        std::filesystem::path AssetsFolder;               // the game's pictures (notice icons)
        // The program run as the promotion helper (`PROGRAM --promotion-helper ...`): this one.
        std::filesystem::path HelperProgram = "/proc/self/exe";
    };
    // Null, with `error` saying why for the player, when the data folder cannot be made (or
    // cannot be written and holds no progress), another running copy of the game holds it, or
    // another program holds the settings file locked (which is then left untouched). A folder
    // that cannot be written but holds progress plays from it, with SaveFailing() set.
    static std::unique_ptr<DesktopPlatform> Create(Options options, std::string& error);
    ~DesktopPlatform() override;  // saves the settings

    SettingsStore& Settings() override { return *theSettings; }
    const MonotonicClock& Monotonic() const override { return monotonic; }
    const WallClock& Wall() const override { return wall; }
    AudioDevice& Audio() override { return *audio; }
    ImageDecoder& Images() override { return *images; }
    UrlOpener& Urls() override { return urls; }
    ShareSheet& Share() override { return share; }
    ClipboardService& Clipboard() override { return clipboard; }
    AnalyticsService& Analytics() override { return *analytics; }
    NotificationScheduler& Notifications() override { return *notifications; }
    RewardedAdClient& Ads() override { return ads; }
    HttpClient& Http() override { return *http; }
    const std::filesystem::path& DataDirectory() const override { return theFolder; }
    void Quit() override { quitRequested = true; }
    bool QuitRequested() const override { return quitRequested; }

    void
    Update();  // once a frame, after Step: a save to try again, due notices, finished URL openers, the sound device
    void FramePresented();  // after every presented frame; the first lets the HTTP client load
    // When Update next has work: a notice due, an opener or the sound device to look at again.
    double SecondsUntilDue() const override;

    // Where the notices' large icon ("app_icon") is looked up: the game's pictures.
    static std::filesystem::path IconFolder(const std::filesystem::path& assetsFolder);

private:
    void RetrySave();

    DesktopPlatform(std::filesystem::path folder, std::unique_ptr<DataFolderLock> lock,
                    std::shared_ptr<FileLogSink> logSink, std::unique_ptr<SettingsStore> settings, Options& options);

    std::filesystem::path theFolder;
    std::unique_ptr<DataFolderLock> theLock;
    std::shared_ptr<FileLogSink> theLogSink;
    std::unique_ptr<SettingsStore> theSettings;
    SteadyClock monotonic;
    LocalWallClock wall;
    std::unique_ptr<AudioDevice> audio;
    bool firstFramePresented = false;
    LateAudio* lateAudio = nullptr;  // audio when sound is on, until and after its device opens
    std::unique_ptr<HelperImageDecoder> images;
    XdgUrlOpener urls;
    InGameShareSheet share;
    FunctionClipboard clipboard;
    std::unique_ptr<JsonLinesAnalytics> analytics;
    std::unique_ptr<SqliteNotificationScheduler> notifications;
    std::unique_ptr<HelperHttpClient> http;
    HouseAdClient ads;  // its ads live in the scene and go with the engine, before this
    bool quitRequested = false;
    bool retrying = false;       // a save did not go through; tried again at nextSaveRetry
    double nextSaveRetry = 0.0;  // of the monotonic clock
};

}  // namespace engine
