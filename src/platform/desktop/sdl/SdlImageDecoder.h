// SdlImageDecoder: PNG and JPEG bytes to RGBA pixels with SDL2_image, in this process. The game
// does not decode a picture from outside with it: the promotion helper process does
// (PromotionHelper.h), so that a codec's fault on a hostile file ends there. Anything but a PNG or
// a JPEG (an SVG, a GIF, a truncated or forged file) is refused, and so is a picture whose header
// names more pixels than the limits: its size is read before anything is decoded, and the decoded
// size is checked again.
// Thread-safe: SDL_image's calls are serialised by SdlImageLock(), which every user of SDL_image
// in the process takes (its loaders keep global state).
#pragma once

#include <mutex>

#include "platform/services/ImageDecoder.h"

namespace engine {

class SdlImageDecoder : public ImageDecoder {
public:
    DecodedPicture Decode(std::span<const uint8_t> bytes, const PictureLimits& limits) override;
};

// Held around every SDL_image call: pictures may be loaded from more than one thread.
std::mutex& SdlImageLock();

}  // namespace engine
