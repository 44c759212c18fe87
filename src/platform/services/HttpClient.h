// HttpClient: an HTTP GET whose response body is saved to a file. Any failure (no connection, a
// status other than 2xx, a body over the size cap, a file that cannot be written) is an
// HttpError and leaves no partial file at `destination`.
//
// Each request names the most it will take (`maxBytes`: a few KiB of index need not risk 8 MiB);
// the client's own HttpLimits::MaxBytes caps every request as well.
//
// Two entry points, one contract:
//  - GetToFile blocks until the body is saved, and throws the HttpError. A client that can
//    block (the desktop's) serves it from any thread; implementations are thread-safe.
//  - Get hands the outcome to `done` instead, exactly once: null on success, else the
//    HttpError. A blocking client completes it before Get returns, on the calling thread (the
//    default, through GetToFile); a client that cannot block (the browser's) completes it later,
//    on the main thread, from the main-thread queue. Callers that write their work once as a
//    chain of Get steps run on both.
#pragma once

#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

namespace engine {

class HttpError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What every client keeps to, so that a download behaves alike on every front end.
struct HttpLimits {
    long ConnectTimeoutSeconds = 10;  // until connected (the browser: until the answer's headers)
    long TotalTimeoutSeconds = 60;    // the whole transfer, redirects included
    int64_t MaxBytes = 8 << 20;       // of any body, whatever a request asks for
    long MaxRedirects = 3;            // the browser follows its own limit
    std::filesystem::path CaBundle;   // "" for the system's trusted certificates (the desktop's)
};

class HttpClient {
public:
    using Done = std::function<void(std::exception_ptr failure)>;  // null: the body is saved

    virtual ~HttpClient() = default;
    virtual void GetToFile(const std::string& url, const std::filesystem::path& destination, int64_t maxBytes) = 0;
    // The default runs GetToFile here and now, then `done`.
    virtual void Get(const std::string& url, const std::filesystem::path& destination, int64_t maxBytes, Done done)
    {
        std::exception_ptr failure;
        try {
            GetToFile(url, destination, maxBytes);
        } catch (...) {
            failure = std::current_exception();
        }
        done(failure);
    }
    // Ends every transfer in flight at once (each fails with HttpError) and fails every later
    // one: the engine calls it as it shuts down, so a stalled download never holds up a quit.
    virtual void CancelAll() {}
};

}  // namespace engine
