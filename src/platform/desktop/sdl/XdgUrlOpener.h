// XdgUrlOpener: opens addresses with the desktop's handler (xdg-open from xdg-utils), started
// directly with the address as its one argument (no shell). The address is first mapped and
// checked (UrlMapping.h); a refused one is logged and nothing starts (its Done hears false at
// once). The game never waits: Poll(), called once a frame on the main thread, reaps finished
// openers, logs the ones that failed and tells each one's Done whether it exited with 0.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/services/UrlOpener.h"

namespace engine {

class XdgUrlOpener : public UrlOpener {
public:
    explicit XdgUrlOpener(std::string program = "xdg-open") : theProgram(std::move(program)) {}
    ~XdgUrlOpener() override;

    using UrlOpener::Open;
    void Open(std::string_view url, Done done) override;
    void Poll();                                        // reaps finished openers; logs a failure, answers their Done
    size_t Running() const { return children.size(); }  // openers not reaped yet

private:
    struct Child {
        int Pid;
        std::string Url;
        Done Finished;
    };
    std::string theProgram;
    std::vector<Child> children;
};

}  // namespace engine
