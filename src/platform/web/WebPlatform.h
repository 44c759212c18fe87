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

    SettingsStore& Settings() override { return *settings; }
    const MonotonicClock& Monotonic() const override { return monotonic; }
    const WallClock& Wall() const override { return wall; }
    AudioDevice& Audio() override { return audio; }
    ImageDecoder& Images() override { return images; }
    UrlOpener& Urls() override { return urls; }
    ShareSheet& Share() override { return share; }
    ClipboardService& Clipboard() override { return clipboard; }
    TextField* OwnTextField() override { return &field; }
    AnalyticsService& Analytics() override { return analytics; }
    NotificationScheduler& Notifications() override { return notifications; }
    RewardedAdClient& Ads() override { return *theAds; }
    HttpClient& Http() override { return http; }
    const std::filesystem::path& DataDirectory() const override { return folder; }
    void KeepDataDirectory(std::function<void(bool kept)> done) override { data.Keep(std::move(done)); }
    void Quit() override { quitRequested = true; }
    bool QuitRequested() const override { return quitRequested; }

    // The engine's queue, for what the page answers later; before the scene loads.
    void UseMainThread(MainThreadQueue& queue);
    // The page's answers (WebRuntime.cpp's exported entry points).
    BrowserHttpClient& BrowserHttp() { return http; }
    BrowserImageDecoder& BrowserImages() { return images; }
    BrowserTimers& Timers() { return timers; }
    BrowserDataFolder& DataFolder() { return data; }
    BrowserTextField& BrowserField() { return field; }

private:
    std::shared_ptr<ConsoleLogSink> logSink;
    std::filesystem::path folder;
    std::unique_ptr<SettingsStore> settings;
    SteadyClock monotonic;
    LocalWallClock wall;
    WebAudio audio{monotonic};
    BrowserImageDecoder images;
    BrowserUrlOpener urls;
    BrowserShareSheet share;
    FunctionClipboard clipboard;  // copies with the page's clipboard; its field takes pastes itself
    BrowserTextField field;
    BrowserAnalytics analytics{wall};
    BrowserNotifications notifications;
    BrowserTimers timers;
    BrowserDataFolder data;
    std::unique_ptr<RewardedAdClient> theAds;
    BrowserHttpClient http;
    bool quitRequested = false;
};

}  // namespace engine
