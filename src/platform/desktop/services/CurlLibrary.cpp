/*
 * Fills a table of function pointers from the first libcurl that opens, checks that every one was
 * found and then runs curl's global start, so the caller gets either a complete, started table or
 * null with a reason.
 */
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
    library->Bind(curl->GlobalInit, "curl_global_init");
    library->Bind(curl->EasyInit, "curl_easy_init");
    library->Bind(curl->EasyCleanup, "curl_easy_cleanup");
    library->Bind(curl->EasySetopt, "curl_easy_setopt");
    library->Bind(curl->EasyPerform, "curl_easy_perform");
    library->Bind(curl->EasyGetinfo, "curl_easy_getinfo");
    library->Bind(curl->EasyStrerror, "curl_easy_strerror");
    // One check covers all seven binds and must come before any pointer is called: the next step
    // already goes through GlobalInit and, when that fails, EasyStrerror.
    if (!library->AllBound(error)) return nullptr;
    // Counted by curl, so a second client's call is harmless; this curl (7.84 and later) allows
    // it from any thread.
    if (const CURLcode rc = curl->GlobalInit(CURL_GLOBAL_DEFAULT); rc != CURLE_OK) {
        error = library->Name() + " did not start: " + curl->EasyStrerror(rc);
        return nullptr;
    }
    return curl;
}

}  // namespace engine
