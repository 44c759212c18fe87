#include "platform/desktop/services/CurlHttpClient.h"

#include <curl/curl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

namespace engine {

namespace fs = std::filesystem;

namespace {

// Once per process, at the first request rather than at start-up: initialising curl starts its
// TLS library, which costs milliseconds and megabytes that a game that never fetches (or
// fetches later, on the promotion worker) should not pay before its first frame. The once-flag
// keeps two first requests from racing; this curl (7.84 and later) allows the global set-up
// from any thread.
void InitialiseCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool StartsWithNoCase(const std::string& text, std::string_view prefix)
{
    return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin(), [](char p, char c) {
               return p == std::tolower(static_cast<unsigned char>(c));
           });
}

// An address we are willing to hand to curl: http or https, and nothing that could end or
// split a request line (spaces, control characters).
void CheckUrl(const std::string& url)
{
    if (!StartsWithNoCase(url, "http://") && !StartsWithNoCase(url, "https://"))
        throw HttpError("only http and https addresses are fetched: " + url);
    if (std::any_of(url.begin(), url.end(), [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7f; }))
        throw HttpError("the address holds spaces or control characters");
}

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

struct CurlDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};

// The temporary file beside the destination; removed unless Keep() renamed it into place.
class PartFile {
public:
    explicit PartFile(const fs::path& destination)
    {
        const fs::path folder = destination.has_parent_path() ? destination.parent_path() : fs::path(".");
        // Appended piece by piece: g++ 12 at -O3 misreads `"." + string` as an overlapping copy.
        std::string name = ".";
        name += destination.filename().string();
        name += ".part-XXXXXX";
        std::string pattern = (folder / name).string();
        const int fd = ::mkstemp(pattern.data());
        if (fd < 0) throw HttpError("cannot write beside " + destination.string() + ": " + std::strerror(errno));
        path_ = pattern;
        file_ = ::fdopen(fd, "wb");
        if (!file_) {
            ::close(fd);
            Discard();
            throw HttpError("cannot write " + path_.string());
        }
    }
    ~PartFile() { Discard(); }
    std::FILE* File() const { return file_; }

    // Everything on disk, then in place of `destination` at once.
    void Keep(const fs::path& destination)
    {
        const bool flushed = std::fflush(file_) == 0 && ::fsync(::fileno(file_)) == 0;
        const bool closed = std::fclose(file_) == 0;
        file_ = nullptr;
        if (!flushed || !closed) throw HttpError("cannot write " + destination.string() + ": " + std::strerror(errno));
        std::error_code ec;
        fs::rename(path_, destination, ec);
        if (ec) throw HttpError("cannot put the download in place at " + destination.string() + ": " + ec.message());
        path_.clear();
    }

private:
    void Discard()
    {
        if (file_) std::fclose(file_);
        file_ = nullptr;
        std::error_code ec;
        if (!path_.empty()) fs::remove(path_, ec);
        path_.clear();
    }
    fs::path path_;
    std::FILE* file_ = nullptr;
};

}  // namespace

CurlHttpClient::CurlHttpClient(HttpLimits limits) : limits_(std::move(limits)) {}

namespace {
// curl asks this about once a second and whenever data moves; non-zero aborts the transfer.
int OnProgress(void* cancelled, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<std::atomic<bool>*>(cancelled)->load() ? 1 : 0;
}
}  // namespace

void CurlHttpClient::GetToFile(const std::string& url, const fs::path& destination)
{
    if (cancelled_.load()) throw HttpError("GET " + url + ": the game is shutting down");
    CheckUrl(url);
    InitialiseCurlOnce();
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) throw HttpError("cannot start an HTTP request");
    PartFile part(destination);
    Download d{part.File(), 0, limits_.MaxBytes};
    char error[CURL_ERROR_SIZE] = {};

    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    // Refuse to go on without the scheme limits rather than fetch a file:// or gopher:// one.
    if (curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https") != CURLE_OK ||
        curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") != CURLE_OK)
        throw HttpError("this libcurl cannot limit the schemes it follows");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, limits_.MaxRedirects);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!limits_.CaBundle.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, limits_.CaBundle.c_str());
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, limits_.ConnectTimeoutSeconds);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, limits_.TotalTimeoutSeconds);
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits_.MaxBytes));
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);  // no SIGALRM for time-outs: we run on worker threads
    curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(c, CURLOPT_USERAGENT, "Velkaro/1.0");
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &d);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &cancelled_);

    const CURLcode rc = curl_easy_perform(c);
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    if (d.overCap || rc == CURLE_FILESIZE_EXCEEDED)
        throw HttpError("GET " + url + ": the body is larger than " + std::to_string(limits_.MaxBytes) + " bytes");
    if (d.writeFailed) throw HttpError("GET " + url + ": cannot write the body: " + std::strerror(errno));
    if (rc == CURLE_ABORTED_BY_CALLBACK) throw HttpError("GET " + url + ": cancelled, the game is shutting down");
    if (rc != CURLE_OK)
        throw HttpError("GET " + url + " failed: " + (error[0] ? std::string(error) : curl_easy_strerror(rc)));
    if (status < 200 || status > 299) throw HttpError("GET " + url + ": HTTP status " + std::to_string(status));
    part.Keep(destination);
}

}  // namespace engine
