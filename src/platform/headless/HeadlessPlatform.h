// HeadlessPlatform: the engine's platform without a window, sound card or network, for tests
// and benchmarks. Every outside service records what it was asked (RecordingServices.h); the
// clocks move only with the frames (ManualClock.h).
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/Platform.h"
#include "platform/headless/ManualClock.h"
#include "platform/headless/RecordingServices.h"

namespace engine {

class HeadlessPlatform : public Platform {
public:
    // `settings` null: an in-memory store.
    explicit HeadlessPlatform(std::filesystem::path dataDirectory, std::unique_ptr<SettingsStore> settings = nullptr);

    SettingsStore& Settings() override { return *theSettings; }
    const MonotonicClock& Monotonic() const override { return clock; }
    const WallClock& Wall() const override { return clock; }
    AudioDevice& Audio() override { return audio; }
    ImageDecoder& Images() override { return *images; }
    UrlOpener& Urls() override { return urls; }
    ShareSheet& Share() override { return share; }
    ClipboardService& Clipboard() override { return clipboard; }
    TextField* OwnTextField() override { return hasOwnField ? &field : nullptr; }
    AnalyticsService& Analytics() override { return analytics; }
    NotificationScheduler& Notifications() override { return otherNotifications ? *otherNotifications : notifications; }
    RewardedAdClient& Ads() override { return ads; }
    HttpClient& Http() override { return http; }
    const std::filesystem::path& DataDirectory() const override { return theDataDirectory; }
    // Kept at once, unless a test holds the keeps (HoldKeeps): then each waits for AnswerKeeps.
    void KeepDataDirectory(std::function<void(bool kept)> done) override;
    void Quit() override { quitRequested = true; }
    bool QuitRequested() const override { return quitRequested; }

    // ---- what tests read and script ----------------------------------------------------
    ManualClock& Clock() { return clock; }
    RecordingAudio& RecordedAudio() { return audio; }
    RecordingUrlOpener& RecordedUrls() { return urls; }
    RecordingShareSheet& RecordedShares() { return share; }
    RecordingClipboard& RecordedClipboard() { return clipboard; }
    // As a browser, with a text field of its own that the test types into; none by default.
    void UseOwnTextField(bool has) { hasOwnField = has; }
    ScriptedTextField& ScriptedField() { return field; }
    RecordingAnalytics& RecordedAnalytics() { return analytics; }
    RecordingNotifications& RecordedNotifications() { return notifications; }
    ScriptedRewardedAdClient& ScriptedAds() { return ads; }
    OfflineHttpClient& OfflineHttp() { return http; }
    void UseImageDecoder(std::unique_ptr<ImageDecoder> decoder) { images = std::move(decoder); }
    // A real scheduler in place of the recording one (RecordedNotifications() then sees nothing).
    void UseNotifications(std::unique_ptr<NotificationScheduler> scheduler)
    {
        otherNotifications = std::move(scheduler);
    }
    void ReplaceSettings(std::unique_ptr<SettingsStore> settings) { theSettings = std::move(settings); }
    // As a platform whose data folder is kept later (the browser's): keeps wait until answered.
    void HoldKeeps(bool hold);
    size_t HeldKeeps() const;
    void AnswerKeeps(bool kept);  // every held keep, in the order asked, on this thread

private:
    std::filesystem::path theDataDirectory;
    std::unique_ptr<SettingsStore> theSettings;
    ManualClock clock;
    RecordingAudio audio{clock};
    std::unique_ptr<ImageDecoder> images;
    RecordingUrlOpener urls;
    RecordingShareSheet share;
    RecordingClipboard clipboard;
    ScriptedTextField field;
    bool hasOwnField = false;
    RecordingAnalytics analytics;
    RecordingNotifications notifications{clock};
    std::unique_ptr<NotificationScheduler> otherNotifications;
    ScriptedRewardedAdClient ads;
    OfflineHttpClient http;
    bool quitRequested = false;
    mutable std::mutex keepsMutex;  // keeps are asked for from a download's worker
    bool holdKeeps = false;
    std::vector<std::function<void(bool)>> heldKeeps;
};

}  // namespace engine
