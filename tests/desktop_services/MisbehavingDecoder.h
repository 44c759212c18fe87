// MisbehavingDecoder: the decoder the test programs hand their own promotion helper (the helper's
// `main` is theirs: HelperMain.cpp). It is the headless decoder (the size from the header, no
// pixels), unless the bytes carry one of the markers below after their header; each makes it do
// what a codec's fault on a hostile picture does, so the tests can show that any such fault ends
// in the helper and never reaches the game.
#pragma once

#include <sys/mman.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/headless/RecordingServices.h"

namespace desktoptest {

inline constexpr std::string_view LoopMarker = "velkaro-test:loop";          // spins for ever
inline constexpr std::string_view BalloonMarker = "velkaro-test:balloon";    // takes memory until none is left
inline constexpr std::string_view CrashMarker = "velkaro-test:crash";        // dies of SIGSEGV
inline constexpr std::string_view OversizeMarker = "velkaro-test:oversize";  // gives more pixels than it may
inline constexpr std::string_view RefuseMarker = "velkaro-test:refuse";      // refuses, as on a damaged file

class MisbehavingDecoder : public engine::ImageDecoder {
public:
    engine::DecodedPicture Decode(std::span<const uint8_t> bytes, const engine::PictureLimits& limits) override
    {
        if (Has(bytes, LoopMarker)) {
            volatile unsigned long spin = 0;
            for (;;) spin = spin + 1UL;  // as the PNG decoder did on a damaged chunk
        }
        if (Has(bytes, BalloonMarker)) {
            size_t taken = 0;
            for (;;) {  // as a codec that believes a forged size: touched pages, until the kernel says no
                void* block = ::mmap(nullptr, Block, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
                if (block == MAP_FAILED) break;
                std::memset(block, 1, Block);
                taken += Block;
            }
            return engine::DecodedPicture::Refusal("ran out of memory after " + std::to_string(taken >> 20) + " MiB");
        }
        if (Has(bytes, CrashMarker)) std::raise(SIGSEGV);
        if (Has(bytes, RefuseMarker)) return engine::DecodedPicture::Refusal("is damaged (a test's refusal)");
        engine::DecodedPicture decoded = headless.Decode(bytes, limits);
        if (decoded.Pixels && Has(bytes, OversizeMarker)) {
            auto more = std::make_shared<engine::Bitmap>(*decoded.Pixels);
            more->Width = limits.MaxWidth + 1;
            decoded.Pixels = std::move(more);
        }
        return decoded;
    }

    static constexpr size_t Block = size_t{16} << 20;

private:
    static bool Has(std::span<const uint8_t> bytes, std::string_view marker)
    {
        return std::search(bytes.begin(), bytes.end(), marker.begin(), marker.end()) != bytes.end();
    }
    engine::HeaderImageDecoder headless;
};

}  // namespace desktoptest
