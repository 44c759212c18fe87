// CurlHttpClient: the desktop's HTTP GET over libcurl. The game itself never runs it: the
// promotion helper process does (PromotionHelper.h), so that TLS, libcurl and whatever a server
// sends stay out of the game's process.
//  - http:// and https:// only, on the first request and on every redirect (at most
//    MaxRedirects of them); TLS certificates and host names are always verified.
//  - Connect and total time-outs; a size cap on the body, whether or not the server announces
//    its length: the request's own cap, within the client's HttpLimits::MaxBytes.
//  - GetToFile writes the body to a temporary file beside the destination, flushes it to disk
//    and renames it into place, so `destination` only ever holds a whole download: any failure
//    (including a status other than 2xx) throws HttpError, removes the temporary file and
//    leaves an earlier file at `destination` as it was. Fetch writes to a stream the caller
//    owns (the helper's standard output) and leaves the rest to it.
// Thread-safe: each call has its own curl handle; calls may run on any thread at once.
//
// libcurl itself is loaded at the first request (see CurlLibrary.h). Where it is missing every
// request throws HttpError at once ("offline"), after one log line.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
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
    void GetToFile(const std::string& url, const std::filesystem::path& destination, int64_t maxBytes) override;
    void CancelAll() override;

    // The body of `url`, at most `maxBytes` of it, written to `out` as it arrives; throws
    // HttpError. What was written before a failure stays written: the caller throws it away.
    void Fetch(const std::string& url, std::FILE* out, int64_t maxBytes);

private:
    const CurlLibrary& Curl();  // loaded at the first call; throws HttpError when it cannot be

    HttpLimits theLimits;
    std::vector<std::string> theLibraryNames;
    std::once_flag loadOnce;
    std::unique_ptr<const CurlLibrary> theCurl;  // null after a failed load
    std::atomic<bool> isCancelled{false};
};

}  // namespace engine
