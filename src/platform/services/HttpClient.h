// HttpClient: an HTTP GET whose response body is saved to a file. Called from worker threads;
// implementations are thread-safe. Any failure (no connection, a status other than 2xx, a body
// over the size cap, a file that cannot be written) throws HttpError and leaves no partial file
// at `destination`.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace engine {

class HttpError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class HttpClient {
public:
    virtual ~HttpClient() = default;
    virtual void GetToFile(const std::string& url, const std::filesystem::path& destination) = 0;
    // Ends every transfer in flight at once (each throws HttpError) and fails every later one:
    // the engine calls it as it shuts down, so a stalled download never holds up a quit.
    virtual void CancelAll() {}
};

}  // namespace engine
