// BrowserImageDecoder: PNG and JPEG bytes to pixels on the web. The browser decodes pictures
// only asynchronously, so a synchronous decode has nothing to return: null, logged once.
#pragma once

#include "platform/services/ImageDecoder.h"

namespace engine {

class BrowserImageDecoder : public ImageDecoder {
public:
    std::shared_ptr<const Bitmap> Decode(std::span<const uint8_t> bytes) override;

private:
    bool logged_ = false;
};

}  // namespace engine
