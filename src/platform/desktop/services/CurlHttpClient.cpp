/*
 * Fetches one address into a file: GetToFile() checks the address, gets libcurl through Curl(),
 * streams the body through OnBody() into a temporary file, and puts that in place only when the
 * transfer and the status are both good. Failures are thrown as HttpError, and unwinding drops the
 * handle and the temporary file. HoldUntilStarted() makes requests wait in Curl() for Started(),
 * though no longer than MaxStartWait. CancelAll() ends that wait, and running transfers through
 * OnProgress().
 */
#include "platform/desktop/services/CurlHttpClient.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

#include "platform/Log.h"
#include "platform/desktop/services/CurlLibrary.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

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

// Shared by GetToFile() and OnBody(). The two flags keep the reason for a short write, which curl
// reports with one and the same code. The file is borrowed from PartFile.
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
    // Tested before writing, so the file never grows past the cap: with a cap of 100 and 90
    // written, 10 more bytes pass and 11 end the transfer. A server need not announce a length, so
    // the bytes are counted as they come.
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

// The cleanup function lives in the library loaded at run time, so the deleter carries a pointer
// to it; the library must outlive the handle.
struct CurlDeleter {
    const CurlLibrary* Curl;
    void operator()(CURL* c) const { Curl->EasyCleanup(c); }
};

// The temporary file beside the destination; removed unless Keep() renamed it into place.
class PartFile {
public:
    explicit PartFile(const fs::path& destination)
    {
        // The same folder as the destination keeps the later rename within one directory, where it
        // can replace the file in a single step.
        const fs::path folder = destination.has_parent_path() ? destination.parent_path() : fs::path(".");
        // Appended piece by piece: g++ 12 at -O3 misreads `"." + string` as an overlapping copy.
        std::string name = ".";
        name += destination.filename().string();
        name += ".part-XXXXXX";
        std::string pattern = (folder / name).string();
        // mkstemp creates the file and writes its unique name back into pattern, so two downloads
        // to one destination do not share a temporary file.
        const int fd = ::mkstemp(pattern.data());
        if (fd < 0) throw HttpError("cannot write beside " + destination.string() + ": " + std::strerror(errno));
        path_ = pattern;
        file_ = ::fdopen(fd, "wb");
        if (!file_) {
            ::close(fd);
            // The destructor does not run when a constructor throws, so the file is removed by
            // hand.
            Discard();
            throw HttpError("cannot write " + path_.string());
        }
    }
    ~PartFile() { Discard(); }
    std::FILE* File() const { return file_; }

    // Everything on disk, then in place of `destination` at once.
    void Keep(const fs::path& destination)
    {
        // fflush empties stdio's buffer into the kernel and fsync sends it on to the disk. Both
        // come before the rename, so the final name does not appear ahead of its contents.
        const bool flushed = std::fflush(file_) == 0 && ::fsync(::fileno(file_)) == 0;
        // fclose gives up the stream even when it fails, so file_ is cleared before anything can
        // throw and Discard() cannot close it twice.
        const bool closed = std::fclose(file_) == 0;
        file_ = nullptr;
        if (!flushed || !closed) throw HttpError("cannot write " + destination.string() + ": " + std::strerror(errno));
        std::error_code ec;
        // If this fails, path_ is still set and the destructor removes the temporary file.
        fs::rename(path_, destination, ec);
        if (ec) throw HttpError("cannot put the download in place at " + destination.string() + ": " + ec.message());
        // An empty path tells Discard() that nothing is left to remove.
        path_.clear();
    }

private:
    void Discard()
    {
        if (file_) std::fclose(file_);
        file_ = nullptr;
        // Runs from the destructor, so a failed removal goes into ec instead of being thrown.
        std::error_code ec;
        if (!path_.empty()) fs::remove(path_, ec);
        path_.clear();
    }
    fs::path path_;
    std::FILE* file_ = nullptr;
};

}  // namespace

CurlHttpClient::CurlHttpClient(HttpLimits limits) : CurlHttpClient(std::move(limits), CurlLibrary::DefaultNames()) {}

CurlHttpClient::CurlHttpClient(HttpLimits limits, std::vector<std::string> libraryNames)
    : limits_(std::move(limits)), libraryNames_(std::move(libraryNames))
{
}

CurlHttpClient::~CurlHttpClient() = default;

void CurlHttpClient::HoldUntilStarted()
{
    std::lock_guard lock(startMutex_);
    started_ = false;
}

void CurlHttpClient::Started()
{
    {
        std::lock_guard lock(startMutex_);
        started_ = true;
    }
    startChanged_.notify_all();
}

void CurlHttpClient::CancelAll()
{
    {
        // The flag is atomic for OnProgress(), which reads it without the lock. It is still set
        // under the mutex, or a waiter between its test and its sleep could miss the notification.
        std::lock_guard lock(startMutex_);
        cancelled_.store(true);
    }
    startChanged_.notify_all();
}

const CurlLibrary& CurlHttpClient::Curl()
{
    {
        std::unique_lock lock(startMutex_);
        // The result is ignored on purpose: once the time is up, the request goes ahead as if
        // started.
        startChanged_.wait_for(lock, std::chrono::duration<double>(MaxStartWait),
                               [this] { return started_ || cancelled_.load(); });
    }
    if (cancelled_.load()) throw HttpError("cancelled, the game is shutting down");
    // Requests arriving together wait for a single load. A load that yields nothing is not tried
    // again; later requests fail at the check below.
    std::call_once(loadOnce_, [this] {
        std::string error;
        curl_ = CurlLibrary::Load(libraryNames_, error);
        if (!curl_) Log::Info("No HTTP library (" + error + "); the game stays offline");
    });
    if (!curl_) throw HttpError("offline: libcurl is not available");
    return *curl_;
}

namespace {
// curl asks this about once a second and whenever data moves; non-zero aborts the transfer.
int OnProgress(void* cancelled, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<std::atomic<bool>*>(cancelled)->load() ? 1 : 0;
}
}  // namespace

void CurlHttpClient::GetToFile(const std::string& url, const fs::path& destination)
{
    // Checked before Curl() as well, so a late request fails without waiting.
    if (cancelled_.load()) throw HttpError("GET " + url + ": the game is shutting down");
    CheckUrl(url);
    const CurlLibrary& api = Curl();
    std::unique_ptr<CURL, CurlDeleter> curl(api.EasyInit(), CurlDeleter{&api});
    if (!curl) throw HttpError("cannot start an HTTP request");
    PartFile part(destination);
    Download d{part.File(), 0, limits_.MaxBytes};
    char error[CURL_ERROR_SIZE] = {};

    CURL* c = curl.get();
    api.EasySetopt(c, CURLOPT_URL, url.c_str());
    // Refuse to go on without the scheme limits rather than fetch a file:// or gopher:// one.
    if (api.EasySetopt(c, CURLOPT_PROTOCOLS_STR, "http,https") != CURLE_OK ||
        api.EasySetopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") != CURLE_OK)
        throw HttpError("this libcurl cannot limit the schemes it follows");
    api.EasySetopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    api.EasySetopt(c, CURLOPT_MAXREDIRS, limits_.MaxRedirects);
    api.EasySetopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    api.EasySetopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    // An empty bundle path leaves curl's own certificate default in force.
    if (!limits_.CaBundle.empty()) api.EasySetopt(c, CURLOPT_CAINFO, limits_.CaBundle.c_str());
    api.EasySetopt(c, CURLOPT_CONNECTTIMEOUT, limits_.ConnectTimeoutSeconds);
    api.EasySetopt(c, CURLOPT_TIMEOUT, limits_.TotalTimeoutSeconds);
    api.EasySetopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits_.MaxBytes));
    api.EasySetopt(c, CURLOPT_NOSIGNAL, 1L);  // no SIGALRM for time-outs: we run on worker threads
    // Statuses of 400 and above become a curl error, so an error page is not taken for the
    // download.
    api.EasySetopt(c, CURLOPT_FAILONERROR, 1L);
    api.EasySetopt(c, CURLOPT_USERAGENT, "Velkaro/1.0");
    api.EasySetopt(c, CURLOPT_ERRORBUFFER, error);
    api.EasySetopt(c, CURLOPT_WRITEFUNCTION, OnBody);
    api.EasySetopt(c, CURLOPT_WRITEDATA, &d);
    // curl calls the progress function only while this is off, and cancelling depends on it.
    api.EasySetopt(c, CURLOPT_NOPROGRESS, 0L);
    api.EasySetopt(c, CURLOPT_XFERINFOFUNCTION, OnProgress);
    api.EasySetopt(c, CURLOPT_XFERINFODATA, &cancelled_);

    const CURLcode rc = api.EasyPerform(c);
    long status = 0;
    api.EasyGetinfo(c, CURLINFO_RESPONSE_CODE, &status);
    // Our own reasons come first: a refusal by OnBody() also makes rc an error, and the general
    // message below would hide why.
    if (d.overCap || rc == CURLE_FILESIZE_EXCEEDED)
        throw HttpError("GET " + url + ": the body is larger than " + std::to_string(limits_.MaxBytes) + " bytes");
    if (d.writeFailed) throw HttpError("GET " + url + ": cannot write the body: " + std::strerror(errno));
    if (rc == CURLE_ABORTED_BY_CALLBACK) throw HttpError("GET " + url + ": cancelled, the game is shutting down");
    // The buffer stays empty when curl has no detail to add; then the code's general text is used.
    if (rc != CURLE_OK)
        throw HttpError("GET " + url + " failed: " + (error[0] ? std::string(error) : api.EasyStrerror(rc)));
    // Catches what curl lets through, such as a 304 or a redirect without a target.
    if (status < 200 || status > 299) throw HttpError("GET " + url + ": HTTP status " + std::to_string(status));
    part.Keep(destination);
}

}  // namespace engine
