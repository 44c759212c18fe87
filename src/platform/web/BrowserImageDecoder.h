// BrowserImageDecoder: PNG and JPEG bytes to pixels on the web. The browser decodes pictures only
// asynchronously (createImageBitmap, in velkaro-page.js): DecodeAsync hands the bytes to the page
// and its answer comes back through Finish and the main-thread queue; Decode, which would have
// to answer at once, answers null. As the desktop's decoder, only a PNG or JPEG whose header
// claims at most PictureHeader::MaxSide pixels a side is handed over, and only pixels within
// that size are taken back.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/services/ImageDecoder.h"
#include "platform/web/PendingReplies.h"

namespace engine {

class BrowserImageDecoder : public ImageDecoder {
public:
    std::shared_ptr<const Bitmap> Decode(std::span<const uint8_t> bytes) override;
    void DecodeAsync(std::vector<uint8_t> bytes, Done done) override;

    void UseMainThread(MainThreadQueue& queue) { replies_.UseMainThread(queue); }
    // From the page: decode `id` gave `width` x `height` RGBA pixels at `rgba`, or none (null).
    void Finish(int id, const uint8_t* rgba, int width, int height);

private:
    PendingReplies<std::shared_ptr<const Bitmap>> replies_;
};

}  // namespace engine
