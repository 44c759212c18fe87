#include "platform/desktop/sdl/QuitSignals.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <thread>

namespace engine::QuitSignals {

namespace {
constexpr int Handled[] = {SIGTERM, SIGINT, SIGHUP};

// Read by the handler: lock-free atomics and sig_atomic_t only.
volatile std::sig_atomic_t requested = 0;
std::atomic<bool> inOrder{false};
std::atomic<pid_t> boxGroup{0};
int pipeWrite = -1;  // set before the handler is installed, never changed after
std::atomic<Waker> waker{nullptr};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<pid_t>::is_always_lock_free,
              "read in a signal handler");

void OnQuitSignal(int signal)
{
    if (!inOrder.load()) {
        // Before play: the box (and any process it started) goes first, then this program, by
        // the signal's own default action. The signal is blocked while this runs; it arrives as
        // the handler returns.
        if (const pid_t group = boxGroup.load(); group > 0) {
            ::kill(-group, SIGKILL);
            // Its leader is this program's child: reaped, not left a zombie, for up to 0.1 s.
            const timespec tick{0, 1'000'000};
            for (int i = 0; i < 100 && ::waitpid(group, nullptr, WNOHANG) == 0; ++i) ::nanosleep(&tick, nullptr);
        }
        struct sigaction fallback {};
        fallback.sa_handler = SIG_DFL;
        sigemptyset(&fallback.sa_mask);
        sigaction(signal, &fallback, nullptr);
        ::raise(signal);
        return;
    }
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
    for (const int s : Handled) sigaddset(&action.sa_mask, s);  // one handler at a time
    for (const int s : Handled) sigaction(s, &action, nullptr);
}

void QuitInOrder()
{
    inOrder.store(true);
}

bool Requested()
{
    return requested != 0;
}

void SetBoxGroup(pid_t group)
{
    boxGroup.store(group);
}

}  // namespace engine::QuitSignals
