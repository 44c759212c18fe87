// PictureHeader: the kind and the size of a PNG or JPEG picture, read from its first bytes
// (the PNG's IHDR chunk, the JPEG's start-of-frame segment) before any pixel is decoded. A
// picture whose header claims 60000 x 60000 pixels costs a decoder gigabytes and seconds; its
// header costs a few dozen bytes, so every picture from outside the game is measured here first.
// Pure: no library, no state, safe on any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace engine {

enum class PictureFormat { Png, Jpeg };

struct PictureHeader {
    // Larger pictures are refused rather than decoded into hundreds of megabytes.
    static constexpr int MaxSide = 8192;

    PictureFormat Format = PictureFormat::Png;
    int Width = 0;   // pixels, at least 1
    int Height = 0;  // pixels, at least 1

    // The header of `bytes`; nullopt, with the reason in `problem` when given, when they do not
    // begin with a PNG or JPEG signature, or the header is cut short, damaged or names no size.
    static std::optional<PictureHeader> Read(std::span<const uint8_t> bytes, std::string* problem = nullptr);
    bool WithinLimit() const { return Width <= MaxSide && Height <= MaxSide; }
};

// True when `bytes` begin with the signature of a PNG or a JPEG picture.
bool HasPictureSignature(std::span<const uint8_t> bytes);

}  // namespace engine
