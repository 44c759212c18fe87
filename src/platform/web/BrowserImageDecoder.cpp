#include "platform/web/BrowserImageDecoder.h"

#include "platform/Log.h"

namespace engine {

std::shared_ptr<const Bitmap> BrowserImageDecoder::Decode(std::span<const uint8_t>)
{
    if (!logged_) Log::Info("Downloaded pictures are not decoded in the browser build");
    logged_ = true;
    return nullptr;
}

}  // namespace engine
