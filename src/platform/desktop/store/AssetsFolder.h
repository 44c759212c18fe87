// The folder of the game's pictures, found from where the running binary itself lies
// (/proc/self/exe), never from a path fixed at build time: one build runs from its build tree,
// from /usr and from whatever prefix it was installed under.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace engine {

// The running binary, symlinks resolved (one rebuilt while it runs: the new one at the same
// place); empty when /proc/self/exe cannot be read.
std::filesystem::path ExecutablePath();
// The folder holding the running binary, symlinks resolved; empty when /proc/self/exe cannot be read.
std::filesystem::path ExecutableFolder();

// The first folder of `searchPath` that exists. Its entries are separated by ':' and taken
// relative to `from` (an absolute entry stands as it is). Nullopt when none exists, after a log
// line that names every folder looked in.
std::optional<std::filesystem::path> FindAssetsFolder(const std::filesystem::path& from, std::string_view searchPath);

// The same, from the running binary's folder.
std::optional<std::filesystem::path> FindAssetsFolder(std::string_view searchPath);

}  // namespace engine
