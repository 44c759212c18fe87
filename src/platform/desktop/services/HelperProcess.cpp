/*
 * Runs one job in a child process and watches it from a single poll loop until it ends or is
 * killed. Run prepares the input file and pipes, spawns the program, then gathers its output and
 * last error line while it heeds the deadline and the cancel event. Both pipes are read to their
 * end before the child's exit is looked at, and a started child is reaped before Run returns.
 * Overlapping runs keep their descriptors and buffers to themselves and share just the cancel
 * flag, its eventfd and the running count.
 */
#include "platform/desktop/services/HelperProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

extern char** environ;

namespace engine {

namespace {

using Clock = std::chrono::steady_clock;

// 64 MiB. It bounds the reservation and not the answer: a job with a larger cap still grows its
// buffer past this.
constexpr size_t MaxReservedBytes = size_t{64} << 20;  // for an answer, at once: no doubling as it arrives

// A descriptor closed on every way out.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : theFd(fd) {}
    ~Fd() { Close(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    // The source is left at -1, so that exactly one object closes the descriptor.
    Fd(Fd&& other) noexcept : theFd(other.theFd) { other.theFd = -1; }
    Fd& operator=(Fd&& other) noexcept
    {
        Close();
        theFd = other.theFd;
        other.theFd = -1;
        return *this;
    }
    int Get() const { return theFd; }
    bool Open() const { return theFd >= 0; }
    void Close()
    {
        if (theFd >= 0) ::close(theFd);
        theFd = -1;
    }

private:
    int theFd = -1;
};

bool MakePipe(Fd& readEnd, Fd& writeEnd)
{
    int ends[2];
    // O_CLOEXEC keeps these ends out of processes started at the same time by other threads. A
    // stray copy of a write end would hold the stream open after the helper's end.
    if (::pipe2(ends, O_CLOEXEC) != 0) return false;
    readEnd = Fd(ends[0]);
    writeEnd = Fd(ends[1]);
    return true;
}

// The input as a sealed in-memory file: the helper reads it at its own pace, and nothing the
// game writes can block on a helper that does not read.
Fd InputFile(std::span<const uint8_t> input, std::string& error)
{
    Fd file(::memfd_create("velkaro-helper-input", MFD_CLOEXEC | MFD_ALLOW_SEALING));
    if (!file.Open()) {
        error = std::string("no memory file for its input: ") + std::strerror(errno);
        return {};
    }
    size_t done = 0;
    // A write may take only part of the input, so the loop goes on from the count so far; an
    // interrupted one is simply tried again.
    while (done < input.size()) {
        const ssize_t n = ::write(file.Get(), input.data() + done, input.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = std::string("cannot write its input: ") + std::strerror(errno);
            return {};
        }
        done += static_cast<size_t>(n);
    }
    ::fcntl(file.Get(), F_ADD_SEALS, F_SEAL_WRITE | F_SEAL_GROW | F_SEAL_SHRINK | F_SEAL_SEAL);
    ::lseek(file.Get(), 0, SEEK_SET);
    // The rewind above is needed because the helper's copy of the descriptor shares this file
    // offset: left at the end, its first read would find nothing.
    return file;
}

int MillisecondsLeft(Clock::time_point deadline)
{
    // A passed deadline gives 0, never a negative number, which poll would take as a wait without
    // end. The upper bound of one hour, 3,600,000 ms, fits an int; the loop in Run just polls
    // again after it.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, 60 * 60 * 1000));
}

// Reads what is there; false at the end of the stream (or an error).
bool Drain(int fd, std::vector<uint8_t>& into, size_t keep, bool& overflowed)
{
    uint8_t buffer[16384];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    // An interrupted or empty read is no end of the stream: the caller keeps the descriptor and
    // polls again.
    if (n < 0) return errno == EINTR || errno == EAGAIN;
    if (n == 0) return false;
    // With keep 100 and 90 bytes held, room is 10: a read of 16 stores 10 and sets `overflowed`.
    // The min keeps the unsigned subtraction from wrapping.
    const size_t room = keep - std::min(keep, into.size());
    into.insert(into.end(), buffer, buffer + std::min(room, static_cast<size_t>(n)));
    if (static_cast<size_t>(n) > room) overflowed = true;
    return true;
}

// The last line of a stream, read as it comes: whatever a library printed before it is dropped.
class LastLine {
public:
    void Add(std::span<const uint8_t> bytes)
    {
        for (const uint8_t b : bytes) {
            if (b == '\n') {
                // Empty lines do not replace the last one with text, so "bad header\n\n" still
                // yields "bad header".
                if (!current.empty()) last = std::move(current);
                current.clear();
            } else if (current.size() < HelperProcesses::KeptErrorChars) {
                // Control characters become spaces, which keeps the text on one line; a carriage
                // return before the newline becomes a trailing space that Take strips.
                current += (b < 0x20 || b == 0x7f) ? ' ' : static_cast<char>(b);
            }
        }
    }
    std::string Take()
    {
        // An unfinished line is the newest, so it wins over the last complete one.
        std::string line = current.empty() ? last : current;
        while (!line.empty() && line.back() == ' ') line.pop_back();
        return line;
    }

private:
    std::string current, last;
};

// Reads what is there into `lines`; false at the end of the stream (or an error).
bool DrainLines(int fd, LastLine& lines)
{
    uint8_t buffer[4096];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) return errno == EINTR || errno == EAGAIN;
    if (n == 0) return false;
    lines.Add({buffer, static_cast<size_t>(n)});
    return true;
}

// Starts `program` with its standard streams on these descriptors (stdin -1: /dev/null) and
// nothing else of the game's open; 0, or the error number.
int Spawn(const std::filesystem::path& program, std::vector<std::string>& arguments, int in, int out, int err,
          pid_t& pid)
{
    // The pointers lead into the strings of `arguments`, which must therefore neither change nor
    // go away before posix_spawn returns. Its interface wants char*, hence the non-const
    // reference.
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    if (in >= 0)
        posix_spawn_file_actions_adddup2(&files, in, 0);
    else
        posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    // dup2 clears close-on-exec on the copy, so streams 0 to 2 survive the exec while the
    // originals close.
    posix_spawn_file_actions_adddup2(&files, out, 1);
    posix_spawn_file_actions_adddup2(&files, err, 2);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    // File actions run in the order they were added, so this must follow the dup2 calls that still
    // need the higher descriptors. It also closes those opened without close-on-exec.
    posix_spawn_file_actions_addclosefrom_np(&files, 3);
#endif
    // The game's own signal handlers and mask are not the helper's business.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, defaults;
    // A blocked signal stays blocked across exec, and an ignored one stays ignored. The empty mask
    // and the defaults below give the helper a fresh start.
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (int s : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGCHLD}) sigaddset(&defaults, s);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // A group of its own: a terminal's Ctrl+C is the game's to handle (it then cancels the helper),
    // not a crash of the helper's.
    posix_spawnattr_setpgroup(&attributes, 0);
    // Each attribute set above takes effect only if its flag is named here.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
    // posix_spawn returns the error number itself and does not report through errno, so Run gives
    // this value to strerror.
    const int rc = ::posix_spawn(&pid, program.c_str(), &files, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    return rc;
}

int OpenPidFd(pid_t pid)
{
#ifdef SYS_pidfd_open
    // Called through syscall, so no C library wrapper is needed. A kernel without it gives -1, and
    // Run then falls back to waitpid.
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
    (void)pid;
    return -1;
#endif
}

std::string SignalName(int signal)
{
    const char* name = ::sigabbrev_np(signal);  // a constant string, unlike strsignal's
    return name ? std::string(" (SIG") + name + ")" : std::string();
}

}  // namespace

std::string HelperProcesses::Result::Describe() const
{
    switch (How) {
        case Outcome::Exited:
            return "exit " + std::to_string(ExitCode) + (Error.empty() ? "" : ": " + Error);
        case Outcome::TimedOut:
            return "did not finish in time and was stopped";
        case Outcome::Signalled:
            return "ended by signal " + std::to_string(Signal) + SignalName(Signal) +
                   (Error.empty() ? "" : ": " + Error);
        case Outcome::TooMuchOutput:
            return "answered with more than it may and was stopped";
        case Outcome::NotStarted:
            return "could not start: " + Error;
        case Outcome::Cancelled:
            return "cancelled, the game is shutting down";
    }
    return "?";
}

HelperProcesses::HelperProcesses(std::filesystem::path program) : theProgram(std::move(program))
{
    cancelFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

HelperProcesses::~HelperProcesses()
{
    if (cancelFd >= 0) ::close(cancelFd);
}

void HelperProcesses::CancelAll()
{
    // The flag is set before the wake-up: a run that starts later stops at the flag, and one
    // already past that check finds the eventfd readable in its poll.
    cancelled.store(true);
    if (cancelFd >= 0) {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(cancelFd, &one, sizeof one);  // never read: stays readable
    }
}

HelperProcesses::Result HelperProcesses::Run(const Job& job)
{
    // `How` starts as NotStarted, so the early returns below need only fill in Error.
    Result result;
    if (cancelled.load()) {
        result.How = Outcome::Cancelled;
        return result;
    }
    Fd input;
    if (!job.Input.empty()) {
        input = InputFile(job.Input, result.Error);
        if (!input.Open()) return result;
    }
    Fd outRead, outWrite, errRead, errWrite;
    if ((job.OutputFile < 0 && !MakePipe(outRead, outWrite)) || !MakePipe(errRead, errWrite)) {
        result.Error = std::string("no pipe: ") + std::strerror(errno);
        return result;
    }

    std::vector<std::string> arguments{theProgram.string()};
    arguments.insert(arguments.end(), job.Arguments.begin(), job.Arguments.end());
    pid_t pid = 0;
    const int spawned = Spawn(theProgram, arguments, input.Get(), job.OutputFile >= 0 ? job.OutputFile : outWrite.Get(),
                              errWrite.Get(), pid);
    outWrite.Close();  // the helper holds its own copies: their end is its end
    errWrite.Close();
    input.Close();
    if (spawned != 0) {
        result.Error = theProgram.string() + ": " + std::strerror(spawned);
        return result;
    }
    // Counted only once a process exists; the matching decrement follows its reaping.
    ++running;

    const auto deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(job.WallSeconds));
    const Fd exited(OpenPidFd(pid));  // readable once the helper has ended; polled for when absent
    if (outRead.Open())
        result.Output.reserve(std::min(job.MaxOutputBytes, MaxReservedBytes));  // pages count once written
    LastLine errors;
    // `ended` means already reaped, so no second waitpid; `killed` means that `How` is settled and
    // the process still has to be reaped.
    bool outOverflow = false, ended = false, killed = false;
    int status = 0;
    // Called only while the helper is not yet reaped, so the pid cannot have passed to another
    // process.
    auto kill = [&](Outcome why) {
        ::kill(pid, SIGKILL);
        result.How = why;
        killed = true;
    };
    while (!killed) {
        const bool pipesOpen = outRead.Open() || errRead.Open();
        // Reached when the helper has closed both streams but may still be running.
        if (!pipesOpen && !exited.Open()) {  // no pidfd: look for its end every few milliseconds
            const pid_t done = ::waitpid(pid, &status, WNOHANG);
            if (done == pid || (done < 0 && errno != EINTR)) {
                ended = true;
                break;
            }
        }
        pollfd fds[4];
        nfds_t count = 0;
        const auto watch = [&](int fd) {
            if (fd >= 0) fds[count++] = {fd, POLLIN, 0};
            return fd >= 0 ? static_cast<int>(count - 1) : -1;
        };
        const int cancelAt = watch(cancelFd);
        const int outAt = watch(outRead.Get());
        const int errAt = watch(errRead.Get());
        // The exit is watched only after both pipes have closed. A helper can end with part of its
        // answer still in the pipe, and acting on the exit first would lose it.
        const int exitAt = watch(pipesOpen ? -1 : exited.Get());
        const int wait =
            pipesOpen || exited.Open() ? MillisecondsLeft(deadline) : std::min(5, MillisecondsLeft(deadline));
        const int ready = ::poll(fds, count, wait);
        // The next round works out the wait from the deadline again, so interruptions do not
        // lengthen the run.
        if (ready < 0 && errno == EINTR) continue;
        // Cancelling comes first, then the deadline, then data: a helper that keeps writing cannot
        // put off either.
        if (cancelAt >= 0 && fds[cancelAt].revents) {
            kill(Outcome::Cancelled);
        } else if (Clock::now() >= deadline) {
            kill(Outcome::TimedOut);
        } else if (ready > 0) {
            // Any bit in revents counts, because a closed pipe may report a hang-up without
            // readable data; the read then returns 0 and the end is closed here.
            if (outAt >= 0 && fds[outAt].revents &&
                !Drain(outRead.Get(), result.Output, job.MaxOutputBytes, outOverflow))
                outRead.Close();
            if (outOverflow) kill(Outcome::TooMuchOutput);
            if (errAt >= 0 && fds[errAt].revents && !DrainLines(errRead.Get(), errors)) errRead.Close();
            if (exitAt >= 0 && fds[exitAt].revents) {
                while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
                }
                ended = true;
                break;
            }
        }
    }
    // After a kill the process must still be collected, or it would remain as a zombie. SIGKILL
    // cannot be caught, so this wait is short.
    if (!ended)
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    --running;
    result.Error = errors.Take();
    // For a killed helper the status would just show our own SIGKILL, so the reason given to
    // `kill` stands instead.
    if (!killed) {
        if (WIFEXITED(status)) {
            result.How = Outcome::Exited;
            result.ExitCode = WEXITSTATUS(status);
        } else {
            result.How = Outcome::Signalled;
            result.Signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        }
    }
    return result;
}

}  // namespace engine
