// BrowserHttpClient: the HTTP client of the web build, on the browser's fetch. A page cannot
// block, so only Get serves (GetToFile throws HttpError): the page fetches (velkaro-page.js,
// fetchFile) and hands the body back to Finish, which saves it and posts the outcome to the
// main-thread queue. As the desktop's client:
//  - the limits of HttpLimits: at most the request's own cap of body (never more than MaxBytes),
//    whether or not the server announces its length (the page is handed that cap per fetch);
//    the answer's headers within ConnectTimeoutSeconds and the whole transfer within
//    TotalTimeoutSeconds (an AbortController ends it); redirects as the browser follows them;
//  - http and https only, and nothing with spaces or control characters. A relative address is
//    resolved against the page: the default cross-promotion folder is the page's own promo/, so
//    the fetch is same-origin and the server needs no CORS exception;
//  - a status other than 2xx is a failure; the body is written to a temporary file beside the
//    destination and renamed into place, so `destination` only ever holds a whole download;
//  - CancelAll fails every fetch in flight at once, and every later one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <map>
#include <string>

#include "platform/services/HttpClient.h"
#include "platform/web/PendingReplies.h"

namespace engine {

class BrowserHttpClient : public HttpClient {
public:
    explicit BrowserHttpClient(HttpLimits limits = {}) : theLimits(std::move(limits)) {}

    void GetToFile(const std::string& url, const std::filesystem::path& destination, int64_t maxBytes) override;
    void Get(const std::string& url, const std::filesystem::path& destination, int64_t maxBytes, Done done) override;
    void CancelAll() override;

    void UseMainThread(MainThreadQueue& queue) { replies.UseMainThread(queue); }
    // From the page: fetch `id` ended with `size` bytes of body at `body`, or with `error` (not
    // empty) saying why it failed.
    void Finish(int id, const uint8_t* body, size_t size, const std::string& error);

private:
    struct Waiting {
        std::string Url;
        std::filesystem::path Destination;
        int64_t MaxBytes = 0;
    };

    HttpLimits theLimits;
    PendingReplies<std::exception_ptr> replies;
    std::map<int, Waiting> waiting;  // what each fetch in flight saves, by id
    bool cancelled = false;
};

}  // namespace engine
