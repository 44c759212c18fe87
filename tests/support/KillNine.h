// KillNine: runs `work` in a forked child, waits until the child says it is done, and kills it
// with SIGKILL at once: no orderly quit, so only what `work` itself made durable survives.
// Returns the signal that ended the child (SIGKILL), or -1 when something went wrong.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace velkaro::testing {

inline int RunInChildThenKillNine(const std::function<void()>& work)
{
    int ready[2];
    if (::pipe(ready) != 0) return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ready[0]);
        work();
        const char byte = 1;
        [[maybe_unused]] ssize_t n = ::write(ready[1], &byte, 1);
        for (;;) ::pause();
    }
    ::close(ready[1]);
    char byte = 0;
    [[maybe_unused]] ssize_t n = ::read(ready[0], &byte, 1);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(ready[0]);
    return WIFSIGNALED(status) ? WTERMSIG(status) : -1;
}

}  // namespace velkaro::testing
