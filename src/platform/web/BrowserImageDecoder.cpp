#include "platform/web/BrowserImageDecoder.h"

#include <optional>

#include "platform/PictureHeader.h"
#include "platform/web/Browser.h"

namespace engine {

std::shared_ptr<const Bitmap> BrowserImageDecoder::Decode(std::span<const uint8_t>)
{
    return nullptr;
}

void BrowserImageDecoder::DecodeAsync(std::vector<uint8_t> bytes, Done done)
{
    const std::optional<PictureHeader> header = PictureHeader::Read(bytes);
    if (!header || !header->WithinLimit() || !replies_.HasMainThread()) {
        done(nullptr);  // nothing handed to the browser
        return;
    }
    const int id = replies_.Add(std::move(done));
    vk_decode_picture(id, bytes.data(), static_cast<int>(bytes.size()));
}

void BrowserImageDecoder::Finish(int id, const uint8_t* rgba, int width, int height)
{
    std::shared_ptr<Bitmap> bitmap;
    if (rgba && width > 0 && height > 0 && width <= PictureHeader::MaxSide && height <= PictureHeader::MaxSide) {
        bitmap = std::make_shared<Bitmap>();
        bitmap->Width = width;
        bitmap->Height = height;
        bitmap->Pixels.assign(rgba, rgba + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    }
    replies_.Answer(id, std::move(bitmap));
}

}  // namespace engine
