// UrlOpener: opens an address with the system's handler for it. Fire and forget: the game never
// waits for or reads a result; failures are the platform's to log.
#pragma once

#include <string_view>

namespace engine {

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual void Open(std::string_view url) = 0;
};

}  // namespace engine
