/*
 * Finds the data folder, tests whether it can be written, and takes the lock on it. The lock is an
 * flock on an open descriptor: Acquire hands that descriptor to the DataFolderLock, whose
 * destructor closes it and so ends the lock, as the kernel does when the process dies. The process
 * id in the file only serves the message to a second copy; the file itself stays behind.
 */
#include "platform/desktop/store/DataFolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <system_error>

#include "platform/Log.h"

namespace engine {

std::filesystem::path DataFolderPath()
{
    std::filesystem::path base;
    // A relative or empty XDG_DATA_HOME counts as unset, so the folder does not depend on the
    // current directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::filesystem::path(home) / ".local" / "share";
    else
        base = std::filesystem::temp_directory_path();
    return base / "velkaro";
}

std::optional<std::string> WriteProblem(const std::filesystem::path& folder)
{
    const std::filesystem::path probe = folder / (".velkaro-write-test-" + std::to_string(::getpid()));
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return std::string(std::strerror(errno));
    // One byte is really written, because a full disk can let a file be made and still refuse its
    // data.
    const bool written = ::write(fd, "x", 1) == 1;
    // Kept before close and unlink, which may change errno.
    const int writeErrno = errno;
    ::close(fd);
    ::unlink(probe.c_str());
    if (!written) return std::string(std::strerror(writeErrno));
    return std::nullopt;
}

std::unique_ptr<DataFolderLock> DataFolderLock::Acquire(const std::filesystem::path& folder, std::string& holder,
                                                        Refusal* refusal)
{
    const std::filesystem::path file = folder / "velkaro.lock";
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    const bool writable = fd >= 0;
    // A folder that cannot be written (read-only, or full) still takes a lock: on the lock file
    // as it is, or, where there is none and none can be made, on the folder itself.
    if (fd < 0) fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    // Only a missing file leads to the folder. If the file is there but cannot be opened, a lock
    // on the folder would not clash with a game that holds the file.
    if (fd < 0 && errno == ENOENT) fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        holder = std::string("the lock file ") + file.string() + " cannot be opened: " + std::strerror(errno);
        if (refusal) *refusal = Refusal::CannotOpen;
        return nullptr;
    }
    if (refusal) *refusal = Refusal::HeldByAnother;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        char buf[32] = {};
        const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);  // fails on the folder itself: "another process"
        holder = n > 0 ? "process " + std::string(buf, static_cast<size_t>(n)) : "another process";
        while (!holder.empty() && (holder.back() == '\n' || holder.back() == ' ')) holder.pop_back();
        ::close(fd);
        return nullptr;
    }
    const std::string pid = std::to_string(::getpid()) + "\n";
    // Emptied first, or a shorter id would leave digits of a longer one: "87" written over "12345"
    // would read as 87, then 45 on a second line.
    if (writable && ::ftruncate(fd, 0) == 0) {
        [[maybe_unused]] ssize_t ignored = ::pwrite(fd, pid.data(), pid.size(), 0);
    }
    return std::unique_ptr<DataFolderLock>(new DataFolderLock(fd));
}

DataFolderLock::~DataFolderLock()
{
    ::close(theFd);
}

}  // namespace engine
