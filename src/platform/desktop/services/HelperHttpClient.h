// HelperHttpClient: the game's HTTP GET on the desktop. Each request runs in a promotion helper
// process (PromotionHelper.h: libcurl, TLS and the server's bytes never enter the game), which
// writes the body into a part file the game opened beside the destination; the game checks its
// size, flushes it to disk and renames it into place only when the helper has succeeded. So, as
// HttpClient.h says, `destination` only ever holds a whole download, and any failure (the
// helper's HttpError, its time limit, a crash) throws HttpError and leaves no file behind.
//
// A helper is killed HelperSlackSeconds past the transfer's own total time-out, and at once by
// CancelAll. A client told to HoldUntilStarted() lets a first request wait, before any helper
// starts, until Started() (the desktop calls it once its first frame is on the screen) or
// MaxStartWait: the download then never competes with the game's start.
// Thread-safe; GetToFile blocks (a worker's call).
#pragma once

#include <condition_variable>
#include <filesystem>
#include <mutex>

#include "platform/desktop/services/HelperProcess.h"
#include "platform/services/HttpClient.h"

namespace engine {

class HelperHttpClient : public HttpClient {
public:
    static constexpr double HelperSlackSeconds = 5.0;
    static constexpr double MaxStartWait = 5.0;  // seconds a first request waits for Started()

    explicit HelperHttpClient(HttpLimits limits = {}, std::filesystem::path program = "/proc/self/exe");
    void GetToFile(const std::string& url, const std::filesystem::path& destination, int64_t maxBytes) override;
    void CancelAll() override;  // also ends a wait for Started()

    void HoldUntilStarted();   // before any request
    void Started();            // any thread; later calls do nothing
    int HeldRequests() const;  // requests waiting for Started() now (for tests)

private:
    void WaitUntilStarted();

    HttpLimits theLimits;
    HelperProcesses helpers;
    mutable std::mutex startMutex;
    std::condition_variable startChanged;
    bool started = true;  // false while held
    int held = 0;
};

}  // namespace engine
