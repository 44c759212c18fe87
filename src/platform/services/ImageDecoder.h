// ImageDecoder: PNG and JPEG bytes to pixels.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "platform/Picture.h"

namespace engine {

class ImageDecoder {
public:
    virtual ~ImageDecoder() = default;
    // Null when the bytes are not a PNG or JPEG picture that can be read.
    virtual std::shared_ptr<const Bitmap> Decode(std::span<const uint8_t> bytes) = 0;
};

}  // namespace engine
