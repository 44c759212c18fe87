/*
 * Runs one blocking libcurl transfer per call and turns each way it can fail into an HttpError.
 * GetToFile wraps Fetch with a temporary file; Fetch sets up a handle, lets OnBody write and count
 * the body, then checks the outcome in order from the most specific cause to the most general. The
 * calls share the loaded library and the cancel flag, which OnProgress watches during a transfer.
 */
#include "platform/desktop/services/CurlHttpClient.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

#include "platform/Log.h"
#include "platform/desktop/services/CurlLibrary.h"
#include "platform/desktop/services/HttpDownload.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// What OnBody and Fetch share during one transfer. Both flags lead to the same curl error, so they
// are what tells Fetch which message to give.
struct Download {
    std::FILE* file = nullptr;
    int64_t written = 0;
    int64_t cap = 0;
    bool overCap = false;
    bool writeFailed = false;
};

size_t OnBody(char* data, size_t size, size_t count, void* user)
{
    auto& d = *static_cast<Download*>(user);
    const size_t bytes = size * count;
    // The whole block is refused, not cut: with a cap of 1000 and 900 written, 200 more bytes
    // write nothing. Exactly reaching the cap is allowed.
    if (d.written + static_cast<int64_t>(bytes) > d.cap) {
        d.overCap = true;
        return 0;  // ends the transfer with CURLE_WRITE_ERROR
    }
    if (std::fwrite(data, 1, bytes, d.file) != bytes) {
        d.writeFailed = true;
        return 0;
    }
    d.written += static_cast<int64_t>(bytes);
    return bytes;
}

// Cleanup goes through the loaded library's own function, so the library must outlive the handle.
struct CurlDeleter {
    const CurlLibrary* Curl;
    void operator()(CURL* c) const { Curl->EasyCleanup(c); }
};

}  // namespace

CurlHttpClient::CurlHttpClient(HttpLimits limits) : CurlHttpClient(std::move(limits), CurlLibrary::DefaultNames()) {}

CurlHttpClient::CurlHttpClient(HttpLimits limits, std::vector<std::string> libraryNames)
    : theLimits(std::move(limits)), theLibraryNames(std::move(libraryNames))
{
}

CurlHttpClient::~CurlHttpClient() = default;

void CurlHttpClient::CancelAll()
{
    // Nothing sets this back, so the client refuses every later request too.
    isCancelled.store(true);
}

const CurlLibrary& CurlHttpClient::Curl()
{
    if (isCancelled.load()) throw HttpError("cancelled, the game is shutting down");
    // Concurrent first requests wait here for a single load. A load that returns null also uses up
    // the flag, so later requests fail without trying again.
    std::call_once(loadOnce, [this] {
        std::string error;
        theCurl = CurlLibrary::Load(theLibraryNames, error);
        if (!theCurl) Log::Info("No HTTP library (" + error + "); the game stays offline");
    });
    if (!theCurl) throw HttpError("offline: libcurl is not available");
    return *theCurl;
}

namespace {
// curl asks this about once a second and whenever data moves; non-zero aborts the transfer.
int OnProgress(void* cancelled, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<std::atomic<bool>*>(cancelled)->load() ? 1 : 0;
}
}  // namespace

void CurlHttpClient::GetToFile(const std::string& url, const fs::path& destination, int64_t maxBytes)
{
    if (isCancelled.load()) throw HttpError("GET " + url + ": the game is shutting down");
    CheckHttpAddress(url);
    PartFile part(destination);
    Fetch(url, part.File(), maxBytes);
    // Reached only when Fetch did not throw, so a failed download never replaces the destination.
    part.Keep(destination);
}

void CurlHttpClient::Fetch(const std::string& url, std::FILE* out, int64_t maxBytes)
{
    // Repeats GetToFile's checks because Fetch is also called directly.
    if (isCancelled.load()) throw HttpError("GET " + url + ": the game is shutting down");
    CheckHttpAddress(url);
    const CurlLibrary& api = Curl();
    std::unique_ptr<CURL, CurlDeleter> curl(api.EasyInit(), CurlDeleter{&api});
    if (!curl) throw HttpError("cannot start an HTTP request");
    // The smaller cap wins and a negative one becomes 0: asking for 5000 under a limit of 1000
    // gives 1000.
    const int64_t cap = std::max<int64_t>(0, std::min(maxBytes, theLimits.MaxBytes));
    Download d{out, 0, cap};
    // Zeroed, so that an empty first character later means curl left no message.
    char error[CURL_ERROR_SIZE] = {};

    CURL* c = curl.get();
    api.EasySetopt(c, CURLOPT_URL, url.c_str());
    // Refuse to go on without the scheme limits rather than fetch a file:// or gopher:// one.
    if (api.EasySetopt(c, CURLOPT_PROTOCOLS_STR, "http,https") != CURLE_OK ||
        api.EasySetopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") != CURLE_OK)
        throw HttpError("this libcurl cannot limit the schemes it follows");
    api.EasySetopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    api.EasySetopt(c, CURLOPT_MAXREDIRS, theLimits.MaxRedirects);
    api.EasySetopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    // 2 asks that the certificate match the host name.
    api.EasySetopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!theLimits.CaBundle.empty()) api.EasySetopt(c, CURLOPT_CAINFO, theLimits.CaBundle.c_str());
    api.EasySetopt(c, CURLOPT_CONNECTTIMEOUT, theLimits.ConnectTimeoutSeconds);
    api.EasySetopt(c, CURLOPT_TIMEOUT, theLimits.TotalTimeoutSeconds);
    // Stops early when the server announces too large a body; OnBody catches the bodies with no
    // announced length.
    api.EasySetopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(cap));
    api.EasySetopt(c, CURLOPT_NOSIGNAL, 1L);  // no SIGALRM for time-outs: calls may run on any thread
    api.EasySetopt(c, CURLOPT_FAILONERROR, 1L);
    api.EasySetopt(c, CURLOPT_USERAGENT, "Velkaro/1.0");
    api.EasySetopt(c, CURLOPT_ERRORBUFFER, error);
    api.EasySetopt(c, CURLOPT_WRITEFUNCTION, OnBody);
    api.EasySetopt(c, CURLOPT_WRITEDATA, &d);
    // Without this curl leaves progress off and OnProgress, the way to cancel a running transfer,
    // is never called.
    api.EasySetopt(c, CURLOPT_NOPROGRESS, 0L);
    api.EasySetopt(c, CURLOPT_XFERINFOFUNCTION, OnProgress);
    api.EasySetopt(c, CURLOPT_XFERINFODATA, &isCancelled);

    const CURLcode rc = api.EasyPerform(c);
    long status = 0;
    api.EasyGetinfo(c, CURLINFO_RESPONSE_CODE, &status);
    // Tested before the general rc check, which would report an exceeded cap only as a write
    // error.
    if (d.overCap || rc == CURLE_FILESIZE_EXCEEDED)
        throw HttpError("GET " + url + ": the body is larger than " + std::to_string(cap) + " bytes");
    if (d.writeFailed) throw HttpError("GET " + url + ": cannot write the body: " + std::strerror(errno));
    if (rc == CURLE_ABORTED_BY_CALLBACK) throw HttpError("GET " + url + ": cancelled, the game is shutting down");
    if (rc != CURLE_OK)
        throw HttpError("GET " + url + " failed: " + (error[0] ? std::string(error) : api.EasyStrerror(rc)));
    // Catches what FAILONERROR lets through, such as a 304, which curl itself counts as a success.
    if (status < 200 || status > 299) throw HttpError("GET " + url + ": HTTP status " + std::to_string(status));
    // fwrite may only have filled the stream's buffer, so a full disk can first show here.
    if (std::fflush(out) != 0) throw HttpError("GET " + url + ": cannot write the body: " + std::strerror(errno));
}

}  // namespace engine
