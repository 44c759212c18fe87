/*
 * Turns a requested address into the one to open, or refuses it. Store addresses are rebuilt from
 * a fixed web prefix and a checked package name; web addresses pass through unchanged after a host
 * and character check. Every refusal goes through one helper, and `reason` is left untouched on
 * success.
 */
#include "platform/policy/UrlMapping.h"

namespace engine {

namespace {
constexpr std::string_view MarketPrefix = "market://details?id=";

bool IsNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool StartsWith(std::string_view s, std::string_view prefix)
{
    return s.substr(0, prefix.size()) == prefix;
}

// Characters that have no business in an address handed to another program.
bool IsSafeUrlChar(char c)
{
    // Where char is signed, bytes from 0x80 up are negative and would fall under the control test
    // without this cast.
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7F) return false;  // controls and spaces
    return c != '"' && c != '\'' && c != '`' && c != '\\' && c != '<' && c != '>';
}

std::nullopt_t Refuse(std::string* reason, std::string why)
{
    if (reason) *reason = std::move(why);
    return std::nullopt;
}
}  // namespace

bool IsPackageName(std::string_view name)
{
    if (name.empty() || name.size() > 255) return false;
    // Says whether the current part has a character yet. In "a..b" the second dot finds it false,
    // and "a." ends with it false, so both fail.
    bool partHasChars = false;
    for (char c : name) {
        if (c == '.') {
            if (!partHasChars) return false;  // leading dot or ".."
            partHasChars = false;
        } else if (IsNameChar(c)) {
            partHasChars = true;
        } else {
            return false;
        }
    }
    return partHasChars;  // no trailing dot
}

std::optional<std::string> MapUrlToOpen(std::string_view url, std::string* reason)
{
    if (StartsWith(url, MarketPrefix)) {
        const std::string_view package = url.substr(MarketPrefix.size());
        // The whole remainder must be the name, so an added parameter such as "&x=1" is refused
        // for its '&'.
        if (!IsPackageName(package)) return Refuse(reason, "the store address names no valid package");
        return std::string(StoreWebPage) + std::string(package);
    }
    const bool web = StartsWith(url, "https://") || StartsWith(url, "http://");
    if (!web) return Refuse(reason, "only web and store addresses are opened");
    const size_t hostStart = url.find("//") + 2;
    if (hostStart >= url.size() || url[hostStart] == '/') return Refuse(reason, "the address has no host");
    for (char c : url)
        if (!IsSafeUrlChar(c)) return Refuse(reason, "the address holds a space, quote or control character");
    return std::string(url);
}

}  // namespace engine
