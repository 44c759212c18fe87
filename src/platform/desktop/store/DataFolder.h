// The data folder ($XDG_DATA_HOME/velkaro, else ~/.local/share/velkaro) and the lock that lets
// one running copy of the game own it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// Where the folder is, without making it.
std::filesystem::path DataFolderPath();
// The folder, created if missing; nullopt (logged) when it cannot be made.
std::optional<std::filesystem::path> ResolveDataFolder();

// Holds an exclusive lock on "velkaro.lock" in the folder for as long as it lives.
class DataFolderLock {
public:
    // Null when another process holds the lock; `holder` then says which process, if known.
    static std::unique_ptr<DataFolderLock> Acquire(const std::filesystem::path& folder, std::string& holder);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

private:
    explicit DataFolderLock(int fd) : fd_(fd) {}
    int fd_;
};

}  // namespace engine
