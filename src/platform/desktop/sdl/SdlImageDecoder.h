// SdlImageDecoder: PNG and JPEG bytes to RGBA pixels with SDL2_image. Anything else (an SVG,
// a GIF, a truncated or forged file) is refused, and so is a picture whose header names more
// than PictureHeader::MaxSide pixels a side: its size is read before anything is decoded.
// Thread-safe: SDL_image's calls are serialised by SdlImageLock(), which every user of SDL_image
// in the process takes (its loaders keep global state).
#pragma once

#include <mutex>

#include "platform/services/ImageDecoder.h"

namespace engine {

class SdlImageDecoder : public ImageDecoder {
public:
    std::shared_ptr<const Bitmap> Decode(std::span<const uint8_t> bytes) override;
};

// Held around every SDL_image call: the banner decoder runs on a worker thread while the main
// thread loads the game's own pictures.
std::mutex& SdlImageLock();

}  // namespace engine
