// ImageDecoder: PNG and JPEG bytes to pixels, within the limits the caller names.
//  - Decode answers at once, on any thread.
//  - DecodeAsync hands the result to `done` instead, exactly once. A decoder that answers at once
//    completes it before DecodeAsync returns, on the calling thread (the default, through
//    Decode); one that decodes only asynchronously (the browser's) completes it later, on the
//    main thread, from the main-thread queue, and answers Decode as Unavailable.
//  - CancelAll ends every decode in flight and fails every later one (as Unavailable): the engine
//    calls it as it shuts down, so no decode can hold up a quit.
//
// A result without pixels says whose fault it is. Refused: the bytes themselves (not a PNG or
// JPEG, damaged, cut short, over the limits, or they broke the decoder: a crash, a loop ended by
// a time limit, memory past its limit); a caller may throw such a file away. Otherwise the decoder
// could not try (cancelled, no helper process could start): the same bytes may decode later.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/Picture.h"
#include "platform/PictureHeader.h"

namespace engine {

struct DecodedPicture {
    std::shared_ptr<const Bitmap> Pixels;  // null: not decoded
    bool Refused = false;                  // without pixels: the bytes are at fault (see above)
    std::string Problem;                   // without pixels: why, for the log ("is not a PNG or JPEG picture")

    static DecodedPicture Of(std::shared_ptr<const Bitmap> pixels) { return {std::move(pixels), false, ""}; }
    static DecodedPicture Refusal(std::string problem) { return {nullptr, true, std::move(problem)}; }
    static DecodedPicture Unavailable(std::string problem) { return {nullptr, false, std::move(problem)}; }
};

class ImageDecoder {
public:
    using Done = std::function<void(DecodedPicture)>;

    virtual ~ImageDecoder() = default;
    // Pixels of a picture no larger than `limits`; never more pixels than those limits.
    virtual DecodedPicture Decode(std::span<const uint8_t> bytes, const PictureLimits& limits) = 0;
    virtual void DecodeAsync(std::vector<uint8_t> bytes, PictureLimits limits, Done done)
    {
        done(Decode(bytes, limits));
    }
    virtual void CancelAll() {}
};

}  // namespace engine
