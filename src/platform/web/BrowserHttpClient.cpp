#include "platform/web/BrowserHttpClient.h"

namespace engine {

void BrowserHttpClient::GetToFile(const std::string& url, const std::filesystem::path&)
{
    throw HttpError("the page does not download " + url + " from a worker");
}

}  // namespace engine
