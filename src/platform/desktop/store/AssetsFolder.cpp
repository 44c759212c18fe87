/*
 * Finds where the running binary lies and, from there, the first existing folder in a list of
 * candidates. The one-argument FindAssetsFolder supplies the binary's folder as the base and stops
 * early if that is unknown, since relative entries would otherwise be tried against the working
 * directory.
 */
#include "platform/desktop/store/AssetsFolder.h"

#include <string>
#include <system_error>

#include "platform/Log.h"

namespace engine {

std::filesystem::path ExecutablePath()
{
    std::error_code ec;
    std::string self = std::filesystem::read_symlink("/proc/self/exe", ec).string();
    if (ec) return {};
    constexpr std::string_view Deleted = " (deleted)";  // how the kernel names a replaced binary
    // Cuts exactly the suffix: "/opt/x (deleted)" becomes "/opt/x".
    if (self.ends_with(Deleted)) self.resize(self.size() - Deleted.size());
    return self;
}

std::filesystem::path ExecutableFolder()
{
    return ExecutablePath().parent_path();
}

std::optional<std::filesystem::path> FindAssetsFolder(const std::filesystem::path& from, std::string_view searchPath)
{
    std::string tried;
    size_t begin = 0;
    while (begin <= searchPath.size()) {
        // npos is clamped to the length, so the last entry needs no ':' after it. "a::b" gives
        // "a", an empty entry that is skipped, then "b"; begin is then 5, past the length 4, and
        // the loop ends.
        const size_t end = std::min(searchPath.find(':', begin), searchPath.size());
        const std::string_view entry = searchPath.substr(begin, end - begin);
        begin = end + 1;
        if (entry.empty()) continue;
        const std::filesystem::path folder = (from / entry).lexically_normal();
        std::error_code ec;
        if (std::filesystem::is_directory(folder, ec)) {
            Log::Info("Pictures from " + folder.string());
            return folder;
        }
        tried += (tried.empty() ? "" : ", ") + folder.string();
    }
    Log::Error("The game's pictures are missing: looked in " + (tried.empty() ? std::string("no folder") : tried));
    return std::nullopt;
}

std::optional<std::filesystem::path> FindAssetsFolder(std::string_view searchPath)
{
    const std::filesystem::path from = ExecutableFolder();
    if (from.empty()) {
        Log::Error("The game's pictures cannot be found: /proc/self/exe does not say where the game is");
        return std::nullopt;
    }
    return FindAssetsFolder(from, searchPath);
}

}  // namespace engine
