#include "platform/desktop/services/CurlLibrary.h"

#include "platform/desktop/services/SharedLibrary.h"

namespace engine {

const std::vector<std::string>& CurlLibrary::DefaultNames()
{
    static const std::vector<std::string> names{"libcurl.so.4", "libcurl-gnutls.so.4"};
    return names;
}

std::unique_ptr<const CurlLibrary> CurlLibrary::Load(const std::vector<std::string>& names, std::string& error)
{
    std::optional<SharedLibrary> library = SharedLibrary::Open(names, error);
    if (!library) return nullptr;
    auto curl = std::make_unique<CurlLibrary>();
    std::string missing;
    library->Bind(curl->GlobalInit, "curl_global_init", missing);
    library->Bind(curl->EasyInit, "curl_easy_init", missing);
    library->Bind(curl->EasyCleanup, "curl_easy_cleanup", missing);
    library->Bind(curl->EasySetopt, "curl_easy_setopt", missing);
    library->Bind(curl->EasyPerform, "curl_easy_perform", missing);
    library->Bind(curl->EasyGetinfo, "curl_easy_getinfo", missing);
    library->Bind(curl->EasyStrerror, "curl_easy_strerror", missing);
    if (!missing.empty()) {
        error = library->Name() + " lacks " + missing;
        return nullptr;
    }
    // Counted by curl, so a second client's call is harmless; this curl (7.84 and later) allows
    // it from any thread.
    if (const CURLcode rc = curl->GlobalInit(CURL_GLOBAL_DEFAULT); rc != CURLE_OK) {
        error = library->Name() + " did not start: " + curl->EasyStrerror(rc);
        return nullptr;
    }
    return curl;
}

}  // namespace engine
