/*
 * Copies a page-returned C string into a std::string, then frees the original.
 */
#include "platform/web/Browser.h"

#include <cstdlib>

namespace engine::browser {

std::optional<std::string> TakeText(char* text)
{
    if (!text) return std::nullopt;
    std::string out(text);
    std::free(text);
    return out;
}

}  // namespace engine::browser
