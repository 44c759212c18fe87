// CurlHttpClient: the desktop's HTTP GET to a file, over libcurl.
//  - http:// and https:// only, on the first request and on every redirect (at most
//    MaxRedirects of them); TLS certificates and host names are always verified.
//  - Connect and total time-outs; a size cap on the body, whether or not the server announces
//    its length.
//  - The body is written to a temporary file beside the destination, flushed to disk and
//    renamed into place, so `destination` only ever holds a whole download: any failure
//    (including a status other than 2xx) throws HttpError, removes the temporary file and
//    leaves an earlier file at `destination` as it was.
// Thread-safe: each call has its own curl handle; calls may run on any thread at once.
//
// libcurl itself is loaded at the first request (see CurlLibrary.h). Where it is missing the
// game is offline: one log line, then every request throws HttpError at once. A client told to
// HoldUntilStarted() lets a first request wait, before loading libcurl, until Started() (the
// desktop calls it once its first frame is on the screen) or MaxStartWait: loading TLS and its
// libraries then never competes with the game's start.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/services/HttpClient.h"

namespace engine {

struct CurlLibrary;

class CurlHttpClient : public HttpClient {
public:
    explicit CurlHttpClient(HttpLimits limits = {});  // libcurl by its usual names
    CurlHttpClient(HttpLimits limits, std::vector<std::string> libraryNames);
    ~CurlHttpClient() override;
    void GetToFile(const std::string& url, const std::filesystem::path& destination) override;
    void CancelAll() override;  // also ends a wait for Started()

    static constexpr double MaxStartWait = 5.0;  // seconds a first request waits for Started()
    void HoldUntilStarted();                     // before any request
    void Started();                              // any thread; later calls do nothing

private:
    const CurlLibrary& Curl();  // loaded at the first call; throws HttpError when it cannot be

    HttpLimits limits_;
    std::vector<std::string> libraryNames_;
    std::once_flag loadOnce_;
    std::unique_ptr<const CurlLibrary> curl_;  // null after a failed load
    std::atomic<bool> cancelled_{false};
    std::mutex startMutex_;
    std::condition_variable startChanged_;
    bool started_ = true;  // false while held
};

}  // namespace engine
