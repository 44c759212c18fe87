// CurlLibrary: the libcurl functions the HTTP client calls, found with dlopen at the first
// request (libcurl brings a TLS library, and often Kerberos and LDAP, that the first frame has
// no use for). curl's own header gives the types and constants; nothing of it is linked.
#pragma once

#include <curl/curl.h>

#include <memory>
#include <string>
#include <vector>

namespace engine {

struct CurlLibrary {
    decltype(&curl_global_init) GlobalInit = nullptr;
    decltype(&curl_easy_init) EasyInit = nullptr;
    decltype(&curl_easy_cleanup) EasyCleanup = nullptr;
    decltype(&curl_easy_setopt) EasySetopt = nullptr;
    decltype(&curl_easy_perform) EasyPerform = nullptr;
    decltype(&curl_easy_getinfo) EasyGetinfo = nullptr;
    decltype(&curl_easy_strerror) EasyStrerror = nullptr;

    static const std::vector<std::string>& DefaultNames();  // Debian's OpenSSL build, then its GnuTLS one

    // The first of `names` that opens with every function above, initialised for use from any
    // thread; null, with `error` saying why, when none does (not installed, or too old).
    static std::unique_ptr<const CurlLibrary> Load(const std::vector<std::string>& names, std::string& error);
};

}  // namespace engine
