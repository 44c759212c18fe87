/*
 * Starts one opener process per accepted address and remembers it as a child until Poll() finds
 * that it has ended. Open() answers at once only when the address is refused or the process cannot
 * start; otherwise the Done waits in the child's entry for Poll().
 */
#include "platform/desktop/sdl/XdgUrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstring>

#include "platform/Log.h"
#include "platform/policy/UrlMapping.h"

// POSIX leaves this declaration to the program; it hands the opener the game's own environment.
extern char** environ;

namespace engine {

XdgUrlOpener::~XdgUrlOpener()
{
    // Openers outlive the game if they must; only make sure none is left a zombie.
    for (const Child& c : children) ::waitpid(c.Pid, nullptr, WNOHANG);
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
    // argv needs writable characters, so both strings are local copies that live through the spawn
    // call.
    std::string program = theProgram;
    std::string argument = *target;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    // The error comes back as the return value, so the log uses rc and not errno.
    const int rc = ::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0) {
        Log::Error("Could not open " + *target + ": " + theProgram + " did not start (" + std::strerror(rc) + ")");
        if (done) done(false);
        return;
    }
    Log::Info("Opening " + *target);
    children.push_back({pid, *target, std::move(done)});
}

// The answers go out once the list is settled: a Done may open another address.
void XdgUrlOpener::Poll()
{
    std::vector<std::pair<Done, bool>> answers;
    for (size_t i = 0; i < children.size();) {
        int status = 0;
        const pid_t reaped = ::waitpid(children[i].Pid, &status, WNOHANG);
        // Zero means still running; a negative answer falls through and is handled as a failure,
        // so the entry does not linger.
        if (reaped == 0) {
            ++i;
            continue;
        }
        const bool opened = reaped > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (!opened) {
            // -1 stands for an opener without an exit code of its own, such as one ended by a
            // signal.
            const int code = (reaped > 0 && WIFEXITED(status)) ? WEXITSTATUS(status) : -1;
            Log::Error("Could not open " + children[i].Url + ": " + theProgram + " failed (exit " +
                       std::to_string(code) + ")");
        }
        if (children[i].Finished) answers.emplace_back(std::move(children[i].Finished), opened);
        // The next child moves into slot i, so i stays as it is.
        children.erase(children.begin() + static_cast<long>(i));
    }
    for (auto& [done, opened] : answers) done(opened);
}

}  // namespace engine
