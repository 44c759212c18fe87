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

    SettingsStore& Settings() override { return *settings_; }
    const MonotonicClock& Monotonic() const override { return clock_; }
    const WallClock& Wall() const override { return clock_; }
    AudioDevice& Audio() override { return audio_; }
    ImageDecoder& Images() override { return *images_; }
    UrlOpener& Urls() override { return urls_; }
    ShareSheet& Share() override { return share_; }
    ClipboardService& Clipboard() override { return clipboard_; }
    TextField* OwnTextField() override { return hasOwnField_ ? &field_ : nullptr; }
    AnalyticsService& Analytics() override { return analytics_; }
    NotificationScheduler& Notifications() override
    {
        return otherNotifications_ ? *otherNotifications_ : notifications_;
    }
    RewardedAdClient& Ads() override { return ads_; }
    HttpClient& Http() override { return http_; }
    const std::filesystem::path& DataDirectory() const override { return dataDirectory_; }
    // Kept at once, unless a test holds the keeps (HoldKeeps): then each waits for AnswerKeeps.
    void KeepDataDirectory(std::function<void(bool kept)> done) override;
    void Quit() override { quitRequested_ = true; }
    bool QuitRequested() const override { return quitRequested_; }

    // ---- what tests read and script ----------------------------------------------------
    ManualClock& Clock() { return clock_; }
    RecordingAudio& RecordedAudio() { return audio_; }
    RecordingUrlOpener& RecordedUrls() { return urls_; }
    RecordingShareSheet& RecordedShares() { return share_; }
    RecordingClipboard& RecordedClipboard() { return clipboard_; }
    // As a browser, with a text field of its own that the test types into; none by default.
    void UseOwnTextField(bool has) { hasOwnField_ = has; }
    ScriptedTextField& ScriptedField() { return field_; }
    RecordingAnalytics& RecordedAnalytics() { return analytics_; }
    RecordingNotifications& RecordedNotifications() { return notifications_; }
    ScriptedRewardedAdClient& ScriptedAds() { return ads_; }
    OfflineHttpClient& OfflineHttp() { return http_; }
    void UseImageDecoder(std::unique_ptr<ImageDecoder> decoder) { images_ = std::move(decoder); }
    // A real scheduler in place of the recording one (RecordedNotifications() then sees nothing).
    void UseNotifications(std::unique_ptr<NotificationScheduler> scheduler)
    {
        otherNotifications_ = std::move(scheduler);
    }
    void ReplaceSettings(std::unique_ptr<SettingsStore> settings) { settings_ = std::move(settings); }
    // As a platform whose data folder is kept later (the browser's): keeps wait until answered.
    void HoldKeeps(bool hold);
    size_t HeldKeeps() const;
    void AnswerKeeps(bool kept);  // every held keep, in the order asked, on this thread

private:
    std::filesystem::path dataDirectory_;
    std::unique_ptr<SettingsStore> settings_;
    ManualClock clock_;
    RecordingAudio audio_{clock_};
    std::unique_ptr<ImageDecoder> images_;
    RecordingUrlOpener urls_;
    RecordingShareSheet share_;
    RecordingClipboard clipboard_;
    ScriptedTextField field_;
    bool hasOwnField_ = false;
    RecordingAnalytics analytics_;
    RecordingNotifications notifications_{clock_};
    std::unique_ptr<NotificationScheduler> otherNotifications_;
    ScriptedRewardedAdClient ads_;
    OfflineHttpClient http_;
    bool quitRequested_ = false;
    mutable std::mutex keepsMutex_;  // keeps are asked for from a download's worker
    bool holdKeeps_ = false;
    std::vector<std::function<void(bool)>> heldKeeps_;
};

}  // namespace engine
