// HelperImageDecoder: the game's PNG and JPEG decoder on the desktop. Each decode runs in a
// promotion helper process (PromotionHelper.h), which decodes the bytes in full within the limits
// and hands the pixels back; the game's process holds nothing of a codec's but the answer, at
// most the limits' pixels.
//
// What it refuses (the bytes are at fault, DecodedPicture::Refused): no PNG or JPEG header, a
// header over the limits (both seen here, before any helper starts), and whatever the helper
// refuses, ends by a signal or an exit code of its libraries (a crash, memory past its limit),
// answers with what it may not, or does not finish within its decode time (a decoder that loops
// for ever). A helper that cannot start or does not understand its command line (another
// version's), or a decode cancelled by CancelAll, is Unavailable: the bytes may decode later.
// Thread-safe; Decode blocks (a worker's call).
#pragma once

#include <filesystem>

#include "platform/desktop/services/HelperProcess.h"
#include "platform/services/ImageDecoder.h"

namespace engine {

class HelperImageDecoder : public ImageDecoder {
public:
    static constexpr double DecodeSeconds = 5.0;  // a banner takes milliseconds; a loop, for ever

    explicit HelperImageDecoder(std::filesystem::path program = "/proc/self/exe", double decodeSeconds = DecodeSeconds)
        : helpers(std::move(program)), theDecodeSeconds(decodeSeconds)
    {
    }
    DecodedPicture Decode(std::span<const uint8_t> bytes, const PictureLimits& limits) override;
    void CancelAll() override { helpers.CancelAll(); }
    int Running() const { return helpers.Running(); }  // decodes in flight (for tests)

private:
    HelperProcesses helpers;
    double theDecodeSeconds;
};

}  // namespace engine
