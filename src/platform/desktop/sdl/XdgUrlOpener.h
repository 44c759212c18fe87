// XdgUrlOpener: opens addresses with the desktop's handler (xdg-open from xdg-utils), started
// directly with the address as its one argument (no shell). The address is first mapped and
// checked (UrlMapping.h); a refused one is logged and nothing starts. The game never waits:
// Poll(), called once a frame, reaps finished openers and logs the ones that failed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/services/UrlOpener.h"

namespace engine {

class XdgUrlOpener : public UrlOpener {
public:
    explicit XdgUrlOpener(std::string program = "xdg-open") : program_(std::move(program)) {}
    ~XdgUrlOpener() override;

    void Open(std::string_view url) override;
    void Poll();                                         // reaps finished openers; logs a failure
    size_t Running() const { return children_.size(); }  // openers not reaped yet

private:
    struct Child {
        int Pid;
        std::string Url;
    };
    std::string program_;
    std::vector<Child> children_;
};

}  // namespace engine
