/*
 * Turns PNG or JPEG bytes into pixels by way of a helper process, checking on both sides of it.
 * The input's size and header are judged here first, so hopeless bytes cost no process; the rest
 * goes to HelperProcesses::Run with a cap worked out from the caller's limits. A good exit code is
 * not enough: the answer's magic, dimensions and exact length must also agree before it becomes a
 * Bitmap. Endings that the bytes can cause are refusals, while those that say nothing about the
 * bytes are Unavailable.
 */
#include "platform/desktop/services/HelperImageDecoder.h"

#include <optional>

#include "platform/Text.h"
#include "platform/desktop/services/PromotionHelper.h"

namespace engine {

namespace {

uint32_t LittleEndian(const std::vector<uint8_t>& b, size_t at)
{
    uint32_t v = 0;
    // The lowest byte comes first: 2C 01 00 00 gives 0x2C + (0x01 << 8) = 300. The caller must
    // have checked that at + 4 bytes are there.
    for (size_t i = 0; i < 4; ++i) v |= static_cast<uint32_t>(b[at + i]) << (8 * i);
    return v;
}

// The helper's answer as pixels; a refusal when it is not the answer it had to give.
DecodedPicture FromAnswer(std::vector<uint8_t> answer, const PictureLimits& limits)
{
    const std::string_view magic = PromotionHelper::PixelsMagic;
    // The length is tested first, because the comparison and both reads below index into the
    // header.
    if (answer.size() < PromotionHelper::PixelsHeaderBytes || !std::equal(magic.begin(), magic.end(), answer.begin()))
        return DecodedPicture::Refusal("gave the decoder no pixels back");
    const uint32_t width = LittleEndian(answer, 4);
    const uint32_t height = LittleEndian(answer, 8);
    // The sides are held to the limits before they are multiplied, and in size_t, so the product
    // stays bounded. A 10 x 5 picture must bring exactly 200 bytes after the header, neither short
    // nor with a tail.
    if (width == 0 || height == 0 || width > static_cast<uint32_t>(limits.MaxWidth) ||
        height > static_cast<uint32_t>(limits.MaxHeight) ||
        answer.size() != PromotionHelper::PixelsHeaderBytes + size_t{width} * height * 4)
        return DecodedPicture::Refusal("gave the decoder pixels of a size it may not have");
    auto bitmap = std::make_shared<Bitmap>();
    bitmap->Width = static_cast<int>(width);
    bitmap->Height = static_cast<int>(height);
    // Erasing the header shifts the pixels down in the same buffer, which then moves into the
    // bitmap without a second allocation.
    answer.erase(answer.begin(), answer.begin() + PromotionHelper::PixelsHeaderBytes);
    bitmap->Pixels = std::move(answer);
    return DecodedPicture::Of(std::move(bitmap));
}

}  // namespace

DecodedPicture HelperImageDecoder::Decode(std::span<const uint8_t> bytes, const PictureLimits& limits)
{
    if (bytes.size() > PromotionHelper::MaxPictureBytes) return DecodedPicture::Refusal("is too large a file");
    std::string why;
    const std::optional<PictureHeader> header = PictureHeader::Read(bytes, &why);
    if (!header) return DecodedPicture::Refusal(NotAPicture(why));
    if (!header->Fits(limits))
        return DecodedPicture::Refusal(Concat("claims ", header->Width, " x ", header->Height, " pixels, over ",
                                              limits.MaxWidth, " x ", limits.MaxHeight));
    HelperProcesses::Job job;
    job.Arguments = PromotionHelper::DecodeArguments(limits);
    // Only a view: the caller's bytes must stay alive until Run returns, which it does only after
    // the helper is done with them.
    job.Input = bytes;
    // The largest answer that FromAnswer could accept; anything longer is stopped while it
    // arrives.
    job.MaxOutputBytes = PromotionHelper::PixelsHeaderBytes + size_t(limits.MaxWidth) * size_t(limits.MaxHeight) * 4;
    job.WallSeconds = theDecodeSeconds;
    HelperProcesses::Result result = helpers.Run(job);
    using Outcome = HelperProcesses::Outcome;
    switch (result.How) {
        case Outcome::Exited:
            if (result.ExitCode == PromotionHelper::ExitDone) return FromAnswer(std::move(result.Output), limits);
            if (result.ExitCode == PromotionHelper::ExitRefused)
                return DecodedPicture::Refusal(result.Error.empty() ? "cannot be decoded" : result.Error);
            if (result.ExitCode == PromotionHelper::ExitUsage)  // a helper that does not speak our language
                return DecodedPicture::Unavailable("cannot be decoded now: the decoder " + result.Describe());
            // Only a library on the bytes' path can end it with another code: as a crash.
            return DecodedPicture::Refusal("broke the decoder: it " + result.Describe());
        case Outcome::TimedOut:
            return DecodedPicture::Refusal(
                Concat("kept the decoder busy past ", static_cast<int>(theDecodeSeconds), " s; it was stopped"));
        case Outcome::Signalled:
        case Outcome::TooMuchOutput:
            return DecodedPicture::Refusal("broke the decoder: it " + result.Describe());
        case Outcome::NotStarted:
        case Outcome::Cancelled:
            break;
    }
    return DecodedPicture::Unavailable("cannot be decoded now: the decoder " + result.Describe());
}

}  // namespace engine
