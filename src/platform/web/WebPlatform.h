// WebPlatform: the engine's platform in a browser. Settings in localStorage, the log in the
// console, Web Audio, links in a new tab, the browser's share sheet (or the in-game one), notices
// through the Notification API, analytics lines kept in the browser, downloads by fetch and
// pictures decoded by the browser. The data folder is in the module's memory, kept in IndexedDB
// (BrowserDataFolder.h). The page has no threads: what answers later (a fetch, a decode, a
// timer, keeping the folder) answers through the engine's main-thread queue, which the runtime
// hands over once the engine exists (UseMainThread).
#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include "platform/Platform.h"
#include "platform/SystemClocks.h"
#include "platform/services/RewardedAdClient.h"
#include "platform/web/BrowserAnalytics.h"
#include "platform/web/BrowserDataFolder.h"
#include "platform/web/BrowserHttpClient.h"
#include "platform/web/BrowserImageDecoder.h"
#include "platform/web/BrowserNotifications.h"
#include "platform/web/BrowserShareSheet.h"
#include "platform/web/BrowserTextField.h"
#include "platform/web/BrowserTimers.h"
#include "platform/web/BrowserUrlOpener.h"
#include "platform/web/WebAudio.h"

namespace engine {

class ConsoleLogSink;

class WebPlatform : public Platform {
public:
    WebPlatform();
    ~WebPlatform() override;  // saves the settings

    SettingsStore& Settings() override { return *settings_; }
    const MonotonicClock& Monotonic() const override { return monotonic_; }
    const WallClock& Wall() const override { return wall_; }
    AudioDevice& Audio() override { return audio_; }
    ImageDecoder& Images() override { return images_; }
    UrlOpener& Urls() override { return urls_; }
    ShareSheet& Share() override { return share_; }
    ClipboardService& Clipboard() override { return clipboard_; }
    TextField* OwnTextField() override { return &field_; }
    AnalyticsService& Analytics() override { return analytics_; }
    NotificationScheduler& Notifications() override { return notifications_; }
    RewardedAdClient& Ads() override { return *ads_; }
    HttpClient& Http() override { return http_; }
    const std::filesystem::path& DataDirectory() const override { return folder_; }
    void KeepDataDirectory(std::function<void(bool kept)> done) override { data_.Keep(std::move(done)); }
    void Quit() override { quitRequested_ = true; }
    bool QuitRequested() const override { return quitRequested_; }

    // The engine's queue, for what the page answers later; before the scene loads.
    void UseMainThread(MainThreadQueue& queue);
    // The page's answers (WebRuntime.cpp's exported entry points).
    BrowserHttpClient& BrowserHttp() { return http_; }
    BrowserImageDecoder& BrowserImages() { return images_; }
    BrowserTimers& Timers() { return timers_; }
    BrowserDataFolder& DataFolder() { return data_; }
    BrowserTextField& BrowserField() { return field_; }

private:
    std::shared_ptr<ConsoleLogSink> logSink_;
    std::filesystem::path folder_;
    std::unique_ptr<SettingsStore> settings_;
    SteadyClock monotonic_;
    LocalWallClock wall_;
    WebAudio audio_{monotonic_};
    BrowserImageDecoder images_;
    BrowserUrlOpener urls_;
    BrowserShareSheet share_;
    FunctionClipboard clipboard_;  // copies with the page's clipboard; its field takes pastes itself
    BrowserTextField field_;
    BrowserAnalytics analytics_{wall_};
    BrowserNotifications notifications_;
    BrowserTimers timers_;
    BrowserDataFolder data_;
    std::unique_ptr<RewardedAdClient> ads_;
    BrowserHttpClient http_;
    bool quitRequested_ = false;
};

}  // namespace engine
