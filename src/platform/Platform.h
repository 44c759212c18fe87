// Platform: everything the engine and the game need from the machine they run on. The desktop
// platform (desktop/) and the headless platform (headless/) implement it; the game never sees
// which one it runs on.
#pragma once

#include <filesystem>
#include <functional>
#include <limits>

#include "platform/Clock.h"
#include "platform/SettingsStore.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/Audio.h"
#include "platform/services/Clipboard.h"
#include "platform/services/HttpClient.h"
#include "platform/services/ImageDecoder.h"
#include "platform/services/NotificationScheduler.h"
#include "platform/services/RewardedAdClient.h"
#include "platform/services/ShareSheet.h"
#include "platform/services/TextField.h"
#include "platform/services/UrlOpener.h"

namespace engine {

class Platform {
public:
    virtual ~Platform() = default;

    virtual SettingsStore& Settings() = 0;
    virtual const MonotonicClock& Monotonic() const = 0;
    virtual const WallClock& Wall() const = 0;
    virtual AudioDevice& Audio() = 0;
    virtual ImageDecoder& Images() = 0;
    virtual UrlOpener& Urls() = 0;
    virtual ShareSheet& Share() = 0;
    virtual ClipboardService& Clipboard() = 0;
    virtual AnalyticsService& Analytics() = 0;
    virtual NotificationScheduler& Notifications() = 0;
    virtual RewardedAdClient& Ads() = 0;
    virtual HttpClient& Http() = 0;
    // A text field of the platform's own for the game to lay over its field (TextField.h); null
    // where the game's field takes the keys itself.
    virtual TextField* OwnTextField() { return nullptr; }
    // Exists; writable unless the start found it not (Settings().SaveFailing() then says so).
    virtual const std::filesystem::path& DataDirectory() const = 0;
    // Makes what was written to DataDirectory() so far outlive this run, then calls `done` with
    // true, or false when it could not be kept. A folder on disk is kept already: the default
    // calls `done` at once, on the calling thread (any thread). The browser's folder is in
    // memory and kept in the browser's storage: `done` runs later, on the main thread, from the
    // main-thread queue.
    virtual void KeepDataDirectory(std::function<void(bool kept)> done) { done(true); }

    virtual void Quit() = 0;  // asks the main loop to end after this frame (settings saved)
    virtual bool QuitRequested() const = 0;

    // Seconds until the platform's own services have something due that the main loop must
    // wake for (a notice to show, say); infinity for nothing. Engine::SecondsUntilDue
    // includes it.
    virtual double SecondsUntilDue() const { return std::numeric_limits<double>::infinity(); }
};

}  // namespace engine
