// UrlOpener: opens an address with the system's handler for it. The game never waits for it; a
// caller that must know whether the address opened (the rating, stored only once the store's page
// opened) passes a Done, which the opener calls once, on the main thread, with the outcome:
//  - false at once for an address it refuses (logged) or a handler that cannot start;
//  - otherwise as soon as the handler says: in a browser at once (the new tab opened or was kept
//    from opening), on a desktop when its opener program ends (true for exit 0), seen by the
//    platform's per-frame poll.
// A game that quits first gets no answer. Failures are the platform's to log.
#pragma once

#include <functional>
#include <string_view>

namespace engine {

class UrlOpener {
public:
    using Done = std::function<void(bool opened)>;

    virtual ~UrlOpener() = default;
    virtual void Open(std::string_view url, Done done) = 0;  // `done` may be empty
    void Open(std::string_view url) { Open(url, Done()); }
};

}  // namespace engine
