// ImageDecoder: PNG and JPEG bytes to pixels.
//  - Decode answers at once, on any thread (the desktop's decoder is thread-safe).
//  - DecodeAsync hands the result to `done` instead, exactly once. A decoder that answers at once
//    completes it before DecodeAsync returns, on the calling thread (the default, through
//    Decode); one that decodes only asynchronously (the browser's) completes it later, on the
//    main thread, from the main-thread queue, and answers Decode with null.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "platform/Picture.h"

namespace engine {

class ImageDecoder {
public:
    using Done = std::function<void(std::shared_ptr<const Bitmap> pixels)>;  // null: not decoded

    virtual ~ImageDecoder() = default;
    // Null when the bytes are not a PNG or JPEG picture that can be read.
    virtual std::shared_ptr<const Bitmap> Decode(std::span<const uint8_t> bytes) = 0;
    virtual void DecodeAsync(std::vector<uint8_t> bytes, Done done) { done(Decode(bytes)); }
};

}  // namespace engine
