/*
 * Runs a download as two halves joined by an id. Get records the destination and cap in `waiting`
 * and starts the page's fetch; Finish looks the id up, saves the body and answers the caller. An
 * answer whose id was cancelled meanwhile finds no entry and is dropped. UseMainThread has to come
 * before Get, which otherwise fails at once.
 */
#include "platform/web/BrowserHttpClient.h"

#include <algorithm>
#include <fstream>
#include <system_error>

#include "platform/Text.h"
#include "platform/web/Browser.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// `body` at `destination`, through a temporary file beside it (named as the desktop's client
// names its own, so a start sweeps it as theirs); throws HttpError.
void Save(const fs::path& destination, const uint8_t* body, size_t size)
{
    std::string name = ".";
    name += destination.filename().string();
    name += ".part-000000";  // one fetch at a time saves to a destination
    const fs::path part = destination.parent_path() / name;
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        if (size > 0) out.write(reinterpret_cast<const char*>(body), static_cast<std::streamsize>(size));
        // Closing flushes the buffer, so a write error that surfaces only then is still seen by
        // the check below.
        out.close();
        if (!out) {
            std::error_code ec;
            fs::remove(part, ec);
            throw HttpError(Concat("cannot write ", destination.string()));
        }
    }
    std::error_code ec;
    fs::rename(part, destination, ec);
    if (ec) {
        fs::remove(part, ec);
        throw HttpError(Concat("cannot put the download in place at ", destination.string()));
    }
}

std::exception_ptr Failure(const std::string& message)
{
    return std::make_exception_ptr(HttpError(message));
}

}  // namespace

void BrowserHttpClient::GetToFile(const std::string& url, const fs::path&, int64_t)
{
    throw HttpError(Concat("GET ", url, ": the page downloads only asynchronously"));
}

void BrowserHttpClient::Get(const std::string& url, const fs::path& destination, int64_t maxBytes, Done done)
{
    if (cancelled || !replies.HasMainThread()) {
        done(Failure(Concat("GET ", url, ": the game is not running")));
        return;
    }
    // The smaller of the two caps, never below zero: 500 asked under a limit of 200 gives 200, and
    // -1 gives 0, which only an empty body meets.
    const int64_t cap = std::max<int64_t>(0, std::min(maxBytes, theLimits.MaxBytes));
    const int id = replies.Add(std::move(done));
    // Recorded before the fetch starts, so that even an immediate answer finds its entry.
    waiting[id] = {url, destination, cap};
    vk_fetch(id, url.c_str(), static_cast<double>(cap), static_cast<double>(theLimits.ConnectTimeoutSeconds),
             static_cast<double>(theLimits.TotalTimeoutSeconds));
}

void BrowserHttpClient::Finish(int id, const uint8_t* body, size_t size, const std::string& error)
{
    const auto it = waiting.find(id);
    if (it == waiting.end()) return;  // cancelled meanwhile
    const Waiting request = std::move(it->second);
    waiting.erase(it);
    std::exception_ptr failure;
    if (!error.empty())
        failure = Failure(Concat("GET ", request.Url, " failed: ", error));
    else if (static_cast<int64_t>(size) > request.MaxBytes)
        failure = Failure(Concat("GET ", request.Url, ": the body is larger than ", request.MaxBytes, " bytes"));
    else
        try {
            // A failed save reaches the caller as the request's failure instead of being thrown
            // into the page's call.
            Save(request.Destination, body, size);
        } catch (const HttpError&) {
            failure = std::current_exception();
        }
    replies.Answer(id, failure);
}

void BrowserHttpClient::CancelAll()
{
    cancelled = true;
    for (const int id : replies.Waiting()) {
        // The message needs the URL, so the entry is erased only after the answer is built.
        replies.Answer(id, Failure(Concat("GET ", waiting[id].Url, ": cancelled, the game is shutting down")));
        waiting.erase(id);
    }
}

}  // namespace engine
