/*
 * Reads regular files whole or by prefix in binary mode, so line endings stay as stored, and
 * reports a failed open or read as nullopt; an empty file is a success with an empty result.
 */
#include "platform/Files.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace engine::Files {

bool Exists(const std::filesystem::path& path)
{
    // With an error code the check answers false on a file system error instead of throwing.
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

std::optional<std::string> ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return text;
}

std::optional<std::vector<uint8_t>> ReadBytes(const std::filesystem::path& path)
{
    auto text = ReadText(path);
    if (!text) return std::nullopt;
    return std::vector<uint8_t>(text->begin(), text->end());
}

std::optional<std::vector<uint8_t>> ReadFirstBytes(const std::filesystem::path& path, size_t maxBytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<uint8_t> bytes(maxBytes);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(maxBytes));
    if (in.bad()) return std::nullopt;
    // A shorter file ends the read early without setting badbit, so the buffer is cut to what
    // arrived: 5 bytes with maxBytes 16 gives 5.
    bytes.resize(static_cast<size_t>(in.gcount()));
    return bytes;
}

}  // namespace engine::Files
