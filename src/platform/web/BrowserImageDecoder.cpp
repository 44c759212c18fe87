/*
 * Checks a picture's header against the caller's limits, lets the page decode it, then checks the
 * size of the pixels that come back. DecodeAsync files the callback and the limits under one id,
 * by which Finish judges and answers. A refused header or a missing queue is answered inside
 * DecodeAsync itself, before the page is involved.
 */
#include "platform/web/BrowserImageDecoder.h"

#include <optional>

#include "platform/PictureHeader.h"
#include "platform/Text.h"
#include "platform/web/Browser.h"

namespace engine {

DecodedPicture BrowserImageDecoder::Decode(std::span<const uint8_t>, const PictureLimits&)
{
    return DecodedPicture::Unavailable("the page decodes only asynchronously");
}

void BrowserImageDecoder::DecodeAsync(std::vector<uint8_t> bytes, PictureLimits limits, Done done)
{
    std::string why;
    const std::optional<PictureHeader> header = PictureHeader::Read(bytes, &why);
    if (!header) return done(DecodedPicture::Refusal(NotAPicture(why)));
    if (!header->Fits(limits))
        return done(DecodedPicture::Refusal(Concat("claims ", header->Width, " x ", header->Height, " pixels, over ",
                                                   limits.MaxWidth, " x ", limits.MaxHeight)));
    if (!replies.HasMainThread()) return done(DecodedPicture::Unavailable("the game is not running"));
    const int id = replies.Add(std::move(done));  // nothing handed to the browser before this
    theLimits[id] = limits;
    vk_decode_picture(id, bytes.data(), static_cast<int>(bytes.size()));
}

void BrowserImageDecoder::Finish(int id, const uint8_t* rgba, int width, int height)
{
    const auto it = theLimits.find(id);
    if (it == theLimits.end()) return;  // never asked for, or answered already
    const PictureLimits limits = it->second;
    theLimits.erase(it);
    // The answer unless usable pixels replace it below: null pixels or a size of zero keep this
    // refusal.
    DecodedPicture decoded = DecodedPicture::Refusal("cannot be decoded by the browser");
    if (rgba && width > 0 && height > 0) {
        if (width > limits.MaxWidth || height > limits.MaxHeight) {
            decoded = DecodedPicture::Refusal(Concat("decoded to ", width, " x ", height, ", more than it claimed"));
        } else {
            auto bitmap = std::make_shared<Bitmap>();
            bitmap->Width = width;
            bitmap->Height = height;
            // Four bytes a pixel, multiplied as size_t so the product is not computed in int: 100
            // x 50 copies 20000 bytes.
            bitmap->Pixels.assign(rgba, rgba + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
            decoded = DecodedPicture::Of(std::move(bitmap));
        }
    }
    replies.Answer(id, std::move(decoded));
}

}  // namespace engine
