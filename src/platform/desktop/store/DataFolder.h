// The data folder ($XDG_DATA_HOME/velkaro, else ~/.local/share/velkaro) and the lock that lets
// one running copy of the game own it.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace engine {

// Where the folder is, without making it.
std::filesystem::path DataFolderPath();

// Why the game cannot keep its files in `folder` (the system's reason, e.g. "Read-only file
// system"), found by making and removing a file there; nullopt when it can.
std::optional<std::string> WriteProblem(const std::filesystem::path& folder);

// Holds an exclusive lock on "velkaro.lock" in the folder for as long as it lives. In a folder
// that cannot be written the lock file is locked as it is (opened read-only), and where there is
// none and none can be made, the folder itself.
class DataFolderLock {
public:
    enum class Refusal { HeldByAnother, CannotOpen };
    // Null when the lock cannot be taken. `detail` then says which process holds it, if known
    // (HeldByAnother), or why the lock file cannot be opened (CannotOpen).
    static std::unique_ptr<DataFolderLock> Acquire(const std::filesystem::path& folder, std::string& detail,
                                                   Refusal* refusal = nullptr);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

private:
    explicit DataFolderLock(int fd) : theFd(fd) {}
    int theFd;
};

}  // namespace engine
