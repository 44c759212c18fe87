// Files: whole-file reads for the game (saved downloads in the data folder).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine::Files {

bool Exists(const std::filesystem::path& path);
std::optional<std::string> ReadText(const std::filesystem::path& path);            // nullopt on failure
std::optional<std::vector<uint8_t>> ReadBytes(const std::filesystem::path& path);  // nullopt on failure
// At most the first `maxBytes` bytes (all of a shorter file); nullopt on failure.
std::optional<std::vector<uint8_t>> ReadFirstBytes(const std::filesystem::path& path, size_t maxBytes);

}  // namespace engine::Files
