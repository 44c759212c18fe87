#include "platform/desktop/sdl/QuitSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <thread>

namespace engine::QuitSignals {

namespace {
volatile std::sig_atomic_t requested = 0;
int pipeWrite = -1;  // set before the handler is installed, never changed after
std::atomic<Waker> waker{nullptr};

void OnQuitSignal(int)
{
    requested = 1;
    const int saved = errno;  // the interrupted code may be reading errno
    if (pipeWrite >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t n = ::write(pipeWrite, &byte, 1);  // non-blocking; a full pipe is awake anyway
    }
    errno = saved;
}

// Lives as long as the process: blocked in read() until a signal's byte arrives.
void WakeOnSignals(int pipeRead)
{
    char bytes[16];
    for (;;) {
        const ssize_t n = ::read(pipeRead, bytes, sizeof bytes);
        if (n > 0) {
            if (Waker wake = waker.load()) wake();
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            return;
        }
    }
}
}  // namespace

void Install(Waker wake)
{
    waker.store(wake);
    int fds[2];
    if (pipeWrite < 0 && ::pipe2(fds, O_CLOEXEC) == 0) {
        ::fcntl(fds[1], F_SETFL, O_NONBLOCK);
        pipeWrite = fds[1];
        std::thread(WakeOnSignals, fds[0]).detach();
    }
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

bool Requested()
{
    return requested != 0;
}

}  // namespace engine::QuitSignals
