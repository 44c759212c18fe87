/*
 * Tells a PNG from a JPEG by its leading bytes and takes the size from the header alone. Read
 * picks the parser by signature; both parsers hand the size to Sized, which builds the result, and
 * refusals go through Fail. PictureLimits is not applied here: a 60000 x 60000 header is returned,
 * and the caller has to ask Fits.
 */
#include "platform/PictureHeader.h"

#include <algorithm>
#include <array>

namespace engine {

namespace {

constexpr std::array<uint8_t, 8> PngSignature = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

bool IsPng(std::span<const uint8_t> b)
{
    return b.size() >= PngSignature.size() && std::equal(PngSignature.begin(), PngSignature.end(), b.begin());
}

bool IsJpeg(std::span<const uint8_t> b)
{
    return b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF;
}

// Checks no bounds, so callers compare the size first. Bytes 01 02 give 1 * 256 + 2 = 258.
uint32_t BigEndian(std::span<const uint8_t> b, size_t at, size_t bytes)
{
    uint32_t v = 0;
    for (size_t i = 0; i < bytes; ++i) v = (v << 8) | b[at + i];
    return v;
}

constexpr std::string_view NoSignature = "it is not a PNG or JPEG picture";

std::optional<PictureHeader> Fail(std::string* problem, std::string_view why)
{
    if (problem) *problem = std::string(why);
    return std::nullopt;
}

std::optional<PictureHeader> Sized(PictureFormat format, uint32_t width, uint32_t height, std::string* problem)
{
    if (width == 0 || height == 0) return Fail(problem, "its header names no size");
    // A 32-bit PNG size above this would not fit the int fields; JPEG's 16-bit sizes never reach
    // it.
    if (width > INT32_MAX || height > INT32_MAX) return Fail(problem, "its header names an impossible size");
    return PictureHeader{format, static_cast<int>(width), static_cast<int>(height)};
}

// Signature, then the first chunk, which must be IHDR: length 13, width and height (4 bytes
// each, big-endian).
std::optional<PictureHeader> ReadPng(std::span<const uint8_t> b, std::string* problem)
{
    // Signature 8, chunk length 4, type 4, width 4, height 4: 24 bytes.
    if (b.size() < 24) return Fail(problem, "its PNG header is cut short");
    static constexpr uint8_t Ihdr[4] = {'I', 'H', 'D', 'R'};
    if (BigEndian(b, 8, 4) != 13 || !std::equal(Ihdr, Ihdr + 4, b.begin() + 12))
        return Fail(problem, "its PNG header does not start with IHDR");
    return Sized(PictureFormat::Png, BigEndian(b, 16, 4), BigEndian(b, 20, 4), problem);
}

bool IsStartOfFrame(uint8_t marker)
{
    // C0..CF, apart from the Huffman table (C4), the extension (C8) and arithmetic tables (CC).
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Segments from the start-of-image marker on, each 0xFF, a marker and (for most) a two-byte
// length that counts itself, until the start of frame: FF Cn, length, precision, height, width.
std::optional<PictureHeader> ReadJpeg(std::span<const uint8_t> b, std::string* problem)
{
    size_t i = 2;
    while (true) {
        if (i >= b.size()) return Fail(problem, "its JPEG header is cut short");
        if (b[i] != 0xFF) return Fail(problem, "its JPEG header is damaged");
        while (i < b.size() && b[i] == 0xFF) ++i;  // fill bytes before a marker
        if (i >= b.size()) return Fail(problem, "its JPEG header is cut short");
        const uint8_t marker = b[i++];
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue;  // no length
        // After a start of scan comes compressed data, not segments, so walking on would misread
        // it.
        if (marker == 0xD9 || marker == 0xDA) return Fail(problem, "its JPEG data starts before any frame size");
        if (i + 2 > b.size()) return Fail(problem, "its JPEG header is cut short");
        const size_t length = BigEndian(b, i, 2);
        if (length < 2) return Fail(problem, "its JPEG header is damaged");
        if (IsStartOfFrame(marker)) {
            // The 7 bytes are length (2), precision (1), height (2) and width (2), which puts
            // height at i + 3 and width at i + 5.
            if (length < 7 || i + 7 > b.size()) return Fail(problem, "its JPEG header is cut short");
            return Sized(PictureFormat::Jpeg, BigEndian(b, i + 5, 2), BigEndian(b, i + 3, 2), problem);
        }
        // The length counts its own two bytes: from i = 4 a length of 16 leads to 20. Refusing
        // lengths under 2 keeps the loop advancing, and a jump past the end is caught at its top.
        i += length;
    }
}

}  // namespace

bool HasPictureSignature(std::span<const uint8_t> bytes)
{
    return IsPng(bytes) || IsJpeg(bytes);
}

std::optional<PictureHeader> PictureHeader::Read(std::span<const uint8_t> bytes, std::string* problem)
{
    if (IsPng(bytes)) return ReadPng(bytes, problem);
    if (IsJpeg(bytes)) return ReadJpeg(bytes, problem);
    return Fail(problem, NoSignature);
}

std::string NotAPicture(std::string_view problem)
{
    std::string text = "is not a PNG or JPEG picture";
    // The text already says what NoSignature says, so only other reasons are added.
    if (!problem.empty() && problem != NoSignature) {
        text += " (";
        text += problem;
        text += ")";
    }
    return text;
}

}  // namespace engine
