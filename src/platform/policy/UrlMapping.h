// UrlMapping: which address a front end actually opens for one the game asks for (the
// desktop's opener and a browser apply the same rule).
//  - "market://details?id=P" has no handler on a desktop or in a browser; it becomes the
//    store's web page for P. P comes from the game or from a downloaded index, so it must look
//    like a package name (letters, digits and underscores in dot-separated parts) or the
//    address is refused.
//  - "https://" and "http://" addresses are opened as they are, when they hold no spaces,
//    quotes or control characters.
//  - Anything else (file:, javascript:, a bare word, an option-like "-x") is refused: an
//    address handed to an opener must never name a local file or a program.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

inline constexpr std::string_view StoreWebPage = "https://play.google.com/store/apps/details?id=";

bool IsPackageName(std::string_view name);

// The address to open, or nullopt (with `reason` filled) when it is refused.
std::optional<std::string> MapUrlToOpen(std::string_view url, std::string* reason = nullptr);

}  // namespace engine
