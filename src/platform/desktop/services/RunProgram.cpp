/*
 * Spawns a child with its standard streams redirected, gathers what it writes and reaps it, all
 * against one deadline. RunProgram drains the pipes first and waits for the exit second, since a
 * child blocked on a full pipe would not end. Running out of time in either step leads to the same
 * kill and reap, so a stopped child leaves no zombie. A failure before the child exists comes back
 * with Started false and the system's reason in Error.
 */
#include "platform/desktop/services/RunProgram.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

extern char** environ;

namespace engine {

namespace {

constexpr size_t KeptErrorBytes = 4096;

using Clock = std::chrono::steady_clock;

// Kept at 0 or above, because poll takes a negative time-out to mean forever; a deadline already
// past gives 0, a mere check of what is ready.
int MillisecondsLeft(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, 60 * 60 * 1000));
}

std::string FirstLine(const std::string& text)
{
    // With no newline, find gives npos and substr takes the whole text. "bad URL \r\nmore" comes
    // out as "bad URL".
    const size_t end = text.find('\n');
    std::string line = text.substr(0, end);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    return line;
}

// Reads the child's standard error (and output, when `out` is open) until it closes them or the
// deadline passes; false: timed out.
bool ReadUntilClosed(int fd, int out, Clock::time_point deadline, std::string& kept, std::string& output)
{
    char buffer[1024];
    // When `out` is -1, the second entry is passed over by its negative descriptor and only one
    // stream counts as open.
    pollfd p[2] = {{fd, POLLIN, 0}, {out, POLLIN, 0}};
    int open = out >= 0 ? 2 : 1;
    while (open > 0) {
        const int ready = ::poll(p, out >= 0 ? 2 : 1, MillisecondsLeft(deadline));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        for (int i = 0; i < 2; ++i) {
            if (p[i].fd < 0 || !(p[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const ssize_t n = ::read(p[i].fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                p[i].fd = -1;  // poll skips it from now on
                --open;
                continue;
            }
            std::string& into = i == 0 ? kept : output;
            // Reading goes on past the cap and drops the surplus, so the child is not held up by a
            // full pipe: with 4000 bytes kept, a read of 1024 adds 96. The inner min keeps the
            // unsigned subtraction from wrapping.
            into.append(buffer,
                        std::min(static_cast<size_t>(n), KeptErrorBytes - std::min(into.size(), KeptErrorBytes)));
        }
    }
    return true;
}

// Waits for the child to end by the deadline; false: it is still running.
bool WaitUntil(pid_t pid, Clock::time_point deadline, int& status)
{
    for (;;) {
        // waitpid has no time-out of its own, so this asks without blocking (0 means still
        // running) and sleeps between tries.
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) return true;
        if (done < 0 && errno != EINTR) return true;  // not ours to wait for any more
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

}  // namespace

std::string ProgramResult::Describe() const
{
    if (!Started) return "did not start: " + Error;
    if (TimedOut) return "did not finish in time and was stopped";
    std::string what = ExitCode >= 0 ? "exit " + std::to_string(ExitCode) : std::string("ended by a signal");
    return Error.empty() ? what : what + ": " + Error;
}

ProgramResult RunProgram(const std::vector<std::string>& arguments, double timeoutSeconds, bool keepOutput)
{
    ProgramResult result;
    if (arguments.empty()) {
        result.Error = "no program given";
        return result;
    }
    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    int pipe[2];
    // Close-on-exec keeps the original descriptors out of the child, which gets only the copies
    // dup2 makes at 1 and 2.
    if (::pipe2(pipe, O_CLOEXEC) != 0) {
        result.Error = std::strerror(errno);
        return result;
    }
    int outPipe[2] = {-1, -1};
    if (keepOutput && ::pipe2(outPipe, O_CLOEXEC) != 0) {
        result.Error = std::strerror(errno);
        ::close(pipe[0]);
        ::close(pipe[1]);
        return result;
    }
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    if (keepOutput)
        posix_spawn_file_actions_adddup2(&files, outPipe[1], 1);
    else
        posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&files, pipe[1], 2);
    // The game's own signal handlers and mask are not the child's business.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    // An ignored signal stays ignored across exec, and so does a blocked one, hence both the
    // defaults and the empty mask.
    for (int s : {SIGPIPE, SIGINT, SIGTERM, SIGHUP}) sigaddset(&defaults, s);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = 0;
    // The error number is the return value here, not errno, so `rc` is what strerror gets below.
    const int rc = ::posix_spawnp(&pid, argv[0], &files, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    ::close(pipe[1]);
    // While this process holds a write end, its pipe never reports end of file and the reading
    // below would last until the deadline.
    if (keepOutput) ::close(outPipe[1]);
    if (rc != 0) {
        ::close(pipe[0]);
        if (keepOutput) ::close(outPipe[0]);
        result.Error = std::strerror(rc);
        return result;
    }
    result.Started = true;

    const auto deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(timeoutSeconds));
    std::string errors;
    int status = 0;
    // Closed streams do not prove that the child ended, so the exit is waited for separately, with
    // whatever time the reading left.
    const bool finished =
        ReadUntilClosed(pipe[0], outPipe[0], deadline, errors, result.Output) && WaitUntil(pid, deadline, status);
    ::close(pipe[0]);
    if (keepOutput) ::close(outPipe[0]);
    if (!finished) {
        ::kill(pid, SIGKILL);
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        result.TimedOut = true;
    } else if (WIFEXITED(status)) {
        // A child ended by a signal skips this and keeps the -1 that Describe reports as such.
        result.ExitCode = WEXITSTATUS(status);
    }
    result.Error = FirstLine(errors);
    return result;
}

}  // namespace engine
