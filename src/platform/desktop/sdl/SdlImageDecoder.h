// SdlImageDecoder: PNG and JPEG bytes to RGBA pixels with SDL2_image. Anything else (an SVG,
// a GIF, a truncated or forged file) is refused. Thread-safe: it keeps no state.
#pragma once

#include "platform/services/ImageDecoder.h"

namespace engine {

class SdlImageDecoder : public ImageDecoder {
public:
    // Larger pictures are refused rather than decoded into hundreds of megabytes.
    static constexpr int MaxSide = 8192;
    std::shared_ptr<const Bitmap> Decode(std::span<const uint8_t> bytes) override;
};

}  // namespace engine
