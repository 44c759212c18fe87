// Sections: the socket's address | the running copy | the second start
#include "platform/desktop/services/RunningCopy.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/Log.h"

namespace engine {

namespace {
using Clock = std::chrono::steady_clock;
constexpr size_t LineLimit = 16;  // "raise\n" and a little slack; a longer line is not ours

// ---- the socket's address ----------------------------------------------------------------------

// A socket address holds at most 107 bytes of path. A longer folder is reached through a
// descriptor of it: /proc/self/fd/N/velkaro.sock names the same file.
class SocketAddress {
public:
    explicit SocketAddress(const std::filesystem::path& folder)
    {
        std::string path = (folder / RunningCopy::SocketName).string();
        if (path.size() >= sizeof theAddress.sun_path) {
            folderFd = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            if (folderFd < 0) return;
            path = "/proc/self/fd/" + std::to_string(folderFd) + "/" + RunningCopy::SocketName;
        }
        theAddress.sun_family = AF_UNIX;
        std::memcpy(theAddress.sun_path, path.c_str(), path.size() + 1);
        ok = true;
    }
    ~SocketAddress()
    {
        if (folderFd >= 0) ::close(folderFd);
    }
    SocketAddress(const SocketAddress&) = delete;
    SocketAddress& operator=(const SocketAddress&) = delete;

    bool Ok() const { return ok; }
    const char* Path() const { return theAddress.sun_path; }
    const sockaddr* Get() const { return reinterpret_cast<const sockaddr*>(&theAddress); }
    socklen_t Size() const { return sizeof theAddress; }

private:
    sockaddr_un theAddress{};
    int folderFd = -1;
    bool ok = false;
};

// The other end of a connected socket is this user's (the kernel vouches for it).
bool PeerIsOurs(int fd)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
}

int MillisecondsUntil(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// One line of at most LineLimit bytes, waited for until `deadline`; "" when none came, or when
// `stopFd` (if any) became readable first.
std::string ReadLine(int fd, Clock::time_point deadline, int stopFd = -1)
{
    std::string line;
    while (line.size() < LineLimit) {
        pollfd p[2] = {{fd, POLLIN, 0}, {stopFd, POLLIN, 0}};
        const int ready = ::poll(p, stopFd >= 0 ? 2 : 1, MillisecondsUntil(deadline));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0 || p[1].revents) return "";
        char c = 0;
        const ssize_t n = ::recv(fd, &c, 1, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return "";
        if (c == '\n') return line;
        line += c;
    }
    return "";
}

void SendLine(int fd, const char* line)
{
    [[maybe_unused]] const ssize_t n = ::send(fd, line, std::strlen(line), MSG_NOSIGNAL);
}

// What a raise request waits on: `done` may come after the answer went (it is posted to the
// main thread), so the state is shared with it.
struct RaiseState {
    std::mutex Mutex;
    std::condition_variable Changed;
    bool Done = false;
};
}  // namespace

// ---- the running copy ----------------------------------------------------------------------------

std::unique_ptr<RunningCopy> RunningCopy::Listen(const std::filesystem::path& folder, RaiseRequest onRaise,
                                                 double answerWithin)
{
    const SocketAddress address(folder);
    const std::string shown = (folder / SocketName).string();
    auto refuse = [&](const char* what, int fd) {
        Log::Info("A second start cannot bring this window to the front: the socket " + shown + " " + what + " (" +
                  std::strerror(errno) + ")");
        if (fd >= 0) ::close(fd);
        return nullptr;
    };
    if (!address.Ok()) return refuse("has no address", -1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return refuse("cannot be made", -1);
    // This process holds the folder's lock: a socket left here is a killed copy's. Anything
    // else by that name is not ours to remove, and bind refuses it.
    struct stat st {};
    if (::lstat(address.Path(), &st) == 0 && S_ISSOCK(st.st_mode)) ::unlink(address.Path());
    if (::bind(fd, address.Get(), address.Size()) != 0) return refuse("cannot be made", fd);
    ::chmod(address.Path(), 0600);  // the peer check below holds meanwhile
    if (::listen(fd, 4) != 0) return refuse("cannot listen", fd);
    int stop[2];
    if (::pipe2(stop, O_CLOEXEC) != 0) return refuse("has no way to stop", fd);
    return std::unique_ptr<RunningCopy>(
        new RunningCopy(fd, stop[0], stop[1], folder / SocketName, std::move(onRaise), answerWithin));
}

RunningCopy::RunningCopy(int listenFd, int stopRead, int stopWrite, std::filesystem::path socketFile,
                         RaiseRequest onRaise, double answerWithin)
    : theListenFd(listenFd),
      theStopRead(stopRead),
      theStopWrite(stopWrite),
      theSocketFile(std::move(socketFile)),
      theOnRaise(std::move(onRaise)),
      theAnswerWithin(answerWithin)
{
    thread = std::thread([this] { Serve(); });
}

RunningCopy::~RunningCopy()
{
    stopping.store(true);
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(theStopWrite, &byte, 1);
    thread.join();
    const SocketAddress address(theSocketFile.parent_path());
    if (address.Ok()) ::unlink(address.Path());
    ::close(theListenFd);
    ::close(theStopRead);
    ::close(theStopWrite);
}

void RunningCopy::Serve()
{
    for (;;) {
        pollfd p[2] = {{theStopRead, POLLIN, 0}, {theListenFd, POLLIN, 0}};
        if (::poll(p, 2, -1) < 0) {
            if (errno == EINTR) continue;
            Log::Error(std::string("A second start can no longer bring this window to the front: ") +
                       std::strerror(errno));
            return;
        }
        if (p[0].revents) return;
        if (!(p[1].revents & POLLIN)) continue;
        const int connection = ::accept4(theListenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) continue;
        Answer(connection);
        ::close(connection);
    }
}

void RunningCopy::Answer(int connection)
{
    if (!PeerIsOurs(connection)) {
        Log::Info("A request to bring the window to the front came from another user; ignored");
        return;
    }
    const auto deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(theAnswerWithin));
    if (ReadLine(connection, deadline, theStopRead) != "raise") return;
    auto state = std::make_shared<RaiseState>();
    theOnRaise([state] {
        std::lock_guard lock(state->Mutex);
        state->Done = true;
        state->Changed.notify_all();
    });
    bool raised = false;
    {
        // In short slices, so that a quit meanwhile (whose main thread will not raise) is not
        // held up by this wait.
        std::unique_lock lock(state->Mutex);
        while (!(raised = state->Done) && !stopping.load() && Clock::now() < deadline)
            state->Changed.wait_for(lock, std::chrono::milliseconds(20));
    }
    SendLine(connection, raised ? "raised\n" : "failed\n");
    Log::Info(raised ? "Another start of the game asked for this window: brought to the front"
                     : "Another start of the game asked for this window, which could not come to the front in time");
}

// ---- the second start ------------------------------------------------------------------------

bool RunningCopy::AskToRaise(const std::filesystem::path& folder, double seconds)
{
    const auto deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    const SocketAddress address(folder);
    if (!address.Ok()) return false;
    int fd = -1;
    for (;;) {
        fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return false;
        if (::connect(fd, address.Get(), address.Size()) == 0) break;
        ::close(fd);
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the running copy may still be starting
    }
    bool raised = false;
    if (PeerIsOurs(fd)) {
        SendLine(fd, "raise\n");
        raised = ReadLine(fd, deadline) == "raised";
    }
    ::close(fd);
    return raised;
}

}  // namespace engine
