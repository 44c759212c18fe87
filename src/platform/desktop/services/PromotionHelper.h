// PromotionHelper: the helper process of the cross-promotion, this same program started as
//     velkaro --promotion-helper get URL MAX_BYTES CONNECT_S TOTAL_S MAX_REDIRECTS [CA_BUNDLE]
//     velkaro --promotion-helper decode MAX_WIDTH MAX_HEIGHT
// by the game's HTTP client and image decoder (HelperHttpClient.h, HelperImageDecoder.h) for each
// download and each banner decode, so that libcurl, TLS and the image codecs never run in the
// game's own process, and no fault of theirs on what a server sent can hang or balloon it.
//
// Both modes enter the sandbox (Sandbox.h) before they read a byte from outside, then:
//  - get: the body of URL (http or https, verified TLS, at most MAX_BYTES, the time-outs given)
//    to standard output, which the game opened on the download's part file; the helper itself
//    can write no file at all.
//  - decode: the PNG or JPEG on standard input, decoded in full by the decoder main() hands in,
//    at most MAX_WIDTH x MAX_HEIGHT; the pixels on standard output as
//        "VKPX", width, height (4 bytes each, little-endian), then width x height RGBA rows
//    from the top.
// Exit 0: done; 3: refused (the download failed, the picture is not one within the limits), the
// reason as the last line of standard error; 2: the command line is not one the game writes.
// Run ends the process itself (_exit): no exit handler (a library's clean-up, a sanitizer's leak
// check, which would want to trace the process) runs inside the sandbox.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/PictureHeader.h"
#include "platform/services/HttpClient.h"

namespace engine {

class ImageDecoder;

class PromotionHelper {
public:
    static constexpr std::string_view Flag = "--promotion-helper";
    static constexpr int ExitDone = 0;
    static constexpr int ExitUsage = 2;
    static constexpr int ExitRefused = 3;

    static constexpr std::string_view PixelsMagic = "VKPX";
    static constexpr size_t PixelsHeaderBytes = 12;
    static constexpr size_t MaxPictureBytes = size_t{64} << 20;  // read from standard input; beyond: refused

    // How far a helper may grow past what it has mapped at its start (the program and its
    // libraries): a banner of a few megapixels needs a fraction of the first, TLS of the second.
    static constexpr uint64_t DecodeHeadroomBytes = uint64_t{96} << 20;
    static constexpr uint64_t FetchHeadroomBytes = uint64_t{160} << 20;

    // True when the program was started as the helper (its first argument is the flag).
    static bool Requested(int argc, const char* const* argv);
    // The helper's whole run; never returns. `decoder` decodes in this process (SDL_image in the
    // game's binary).
    [[noreturn]] static void Run(int argc, const char* const* argv, ImageDecoder& decoder);

    // The command lines the game's clients start it with (after the program's name).
    static std::vector<std::string> GetArguments(const std::string& url, int64_t maxBytes, const HttpLimits& limits);
    static std::vector<std::string> DecodeArguments(const PictureLimits& limits);
};

}  // namespace engine
