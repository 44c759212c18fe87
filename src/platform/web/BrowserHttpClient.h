// BrowserHttpClient: the HTTP client of the web build. A page has no worker threads to block in
// a download, and the cross-promotion's download is written for one; until it is fetched by the
// page itself every request fails at once (HttpError), which the game counts as an offline
// fetch and tries again at a later start.
#pragma once

#include "platform/services/HttpClient.h"

namespace engine {

class BrowserHttpClient : public HttpClient {
public:
    void GetToFile(const std::string& url, const std::filesystem::path& destination) override;
};

}  // namespace engine
