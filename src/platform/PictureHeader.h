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
#include <string_view>

namespace engine {

enum class PictureFormat { Png, Jpeg };

// The largest picture a caller takes, a side at a time: one over either side is refused from its
// header, before a pixel is decoded. A caller that knows what it will show asks for that much (a
// promotion banner: a little over its card); the default is the most any picture may have.
struct PictureLimits {
    static constexpr int MaxSide = 8192;  // beyond it a decoder needs hundreds of megabytes
    int MaxWidth = MaxSide;               // pixels
    int MaxHeight = MaxSide;              // pixels
};

struct PictureHeader {
    static constexpr int MaxSide = PictureLimits::MaxSide;

    PictureFormat Format = PictureFormat::Png;
    int Width = 0;   // pixels, at least 1
    int Height = 0;  // pixels, at least 1

    // The header of `bytes`; nullopt, with the reason in `problem` when given, when they do not
    // begin with a PNG or JPEG signature, or the header is cut short, damaged or names no size.
    static std::optional<PictureHeader> Read(std::span<const uint8_t> bytes, std::string* problem = nullptr);
    bool WithinLimit() const { return Fits(PictureLimits{}); }
    bool Fits(const PictureLimits& limits) const { return Width <= limits.MaxWidth && Height <= limits.MaxHeight; }
};

// True when `bytes` begin with the signature of a PNG or a JPEG picture.
bool HasPictureSignature(std::span<const uint8_t> bytes);

// What to log of bytes whose header Read refused with `problem`: "is not a PNG or JPEG picture",
// and why when there is more to say ("... (its PNG header is cut short)").
std::string NotAPicture(std::string_view problem);

}  // namespace engine
