// BrowserImageDecoder: PNG and JPEG bytes to pixels on the web. The browser decodes pictures only
// asynchronously (createImageBitmap, in velkaro-page.js): DecodeAsync hands the bytes to the page
// and its answer comes back through Finish and the main-thread queue; Decode, which would have
// to answer at once, is Unavailable. As the desktop's decoder, only a PNG or JPEG whose header
// fits the caller's limits is handed over (the rest is refused here), and only pixels within
// those limits are taken back; what the browser cannot decode is refused. The browser decodes
// outside the module's memory, so a hostile picture can neither hang nor balloon the game here:
// what the module holds is the answer, within the limits.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "platform/services/ImageDecoder.h"
#include "platform/web/PendingReplies.h"

namespace engine {

class BrowserImageDecoder : public ImageDecoder {
public:
    DecodedPicture Decode(std::span<const uint8_t> bytes, const PictureLimits& limits) override;
    void DecodeAsync(std::vector<uint8_t> bytes, PictureLimits limits, Done done) override;

    void UseMainThread(MainThreadQueue& queue) { replies.UseMainThread(queue); }
    // From the page: decode `id` gave `width` x `height` RGBA pixels at `rgba`, or none (null).
    void Finish(int id, const uint8_t* rgba, int width, int height);

private:
    PendingReplies<DecodedPicture> replies;
    std::map<int, PictureLimits> theLimits;  // of each decode in flight, by id
};

}  // namespace engine
