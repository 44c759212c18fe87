#include "platform/desktop/sdl/XdgUrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstring>

#include "platform/Log.h"
#include "platform/policy/UrlMapping.h"

extern char** environ;

namespace engine {

XdgUrlOpener::~XdgUrlOpener()
{
    // Openers outlive the game if they must; only make sure none is left a zombie.
    for (const Child& c : children_) ::waitpid(c.Pid, nullptr, WNOHANG);
}

void XdgUrlOpener::Open(std::string_view url, Done done)
{
    std::string reason;
    const std::optional<std::string> target = MapUrlToOpen(url, &reason);
    if (!target) {
        Log::Error("Refused to open " + Log::Quote(url) + ": " + reason);  // the address may come from the network
        if (done) done(false);
        return;
    }
    std::string program = program_;
    std::string argument = *target;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    const int rc = ::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0) {
        Log::Error("Could not open " + *target + ": " + program_ + " did not start (" + std::strerror(rc) + ")");
        if (done) done(false);
        return;
    }
    Log::Info("Opening " + *target);
    children_.push_back({pid, *target, std::move(done)});
}

// The answers go out once the list is settled: a Done may open another address.
void XdgUrlOpener::Poll()
{
    std::vector<std::pair<Done, bool>> answers;
    for (size_t i = 0; i < children_.size();) {
        int status = 0;
        const pid_t reaped = ::waitpid(children_[i].Pid, &status, WNOHANG);
        if (reaped == 0) {
            ++i;
            continue;
        }
        const bool opened = reaped > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (!opened) {
            const int code = (reaped > 0 && WIFEXITED(status)) ? WEXITSTATUS(status) : -1;
            Log::Error("Could not open " + children_[i].Url + ": " + program_ + " failed (exit " +
                       std::to_string(code) + ")");
        }
        if (children_[i].Finished) answers.emplace_back(std::move(children_[i].Finished), opened);
        children_.erase(children_.begin() + static_cast<long>(i));
    }
    for (auto& [done, opened] : answers) done(opened);
}

}  // namespace engine
