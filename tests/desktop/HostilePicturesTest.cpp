// Pictures that once broke the game as promotion banners, decoded as the game decodes them now:
// by the game's own binary started as its promotion helper (SDL_image in a sandboxed process of
// its own). Each is refused, and none of them can do more to the game than take the helper's
// time: the PNG on which libpng loops for ever is stopped at the time limit, the damaged and
// truncated files are refused by the codecs, and the pictures as large as a header may claim are
// refused from their header before any helper starts. Good banners come back pixel for pixel.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "platform/desktop/services/HelperImageDecoder.h"

namespace {

using namespace engine;

// The banner's limits (SelfAds::BannerLimits): twice its 800 x 200 card a side.
constexpr PictureLimits Banner{1600, 400};

std::vector<uint8_t> FromBase64(std::string_view text)
{
    static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::vector<uint8_t> out;
    uint32_t bits = 0;
    int count = 0;
    for (const char c : text) {
        const size_t v = alphabet.find(c);
        if (v == std::string::npos) continue;  // '=' and line breaks
        bits = (bits << 6) | static_cast<uint32_t>(v);
        if ((count += 6) >= 8) out.push_back(static_cast<uint8_t>(bits >> (count -= 8)));
    }
    return out;
}

// 16 x 16, a damaged chunk: libpng's png_read_info never returns on it (202 bytes, as reported).
const std::vector<uint8_t> LoopingPng = FromBase64(
    "iVBORw0KGgoAAAANSUhEUgAAABAAAAAQAQMAAAAlPW0iAAAABGdBTUEAALGPC/wAAAVhACBjSFJNAAB6JgAAgIQAAPoAAACA6AAAdTAAAOpgAAA6"
    "mAAAF3CculE8AAAABlBMVEX/AAD///9BHTQRAAAAAWJLR0QB/wIt3gAAAAd0SU1FB+sBAgU0McsBkfwAAAAMSURBVAjXY2AgDQAAADAAAceqhY4A"
    "AAAldEVYOjUyOjQ5KzAwOjAwMQXBcAAAAABJRU5ErkJggg==");

SDL_Surface* Banner800(uint32_t argb)
{
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 800, 200, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, argb);
    return s;
}

std::vector<uint8_t> Saved(SDL_Surface* s, bool jpeg)
{
    std::vector<uint8_t> bytes(4 << 20);
    SDL_RWops* rw = SDL_RWFromMem(bytes.data(), static_cast<int>(bytes.size()));
    if (jpeg)
        IMG_SaveJPG_RW(s, rw, 0, 90);
    else
        IMG_SavePNG_RW(s, rw, 0);
    bytes.resize(static_cast<size_t>(SDL_RWtell(rw)));
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    return bytes;
}

// Where the JPEG's baseline frame (FF C0) starts, and its whole length with the marker.
std::pair<size_t, size_t> FrameOf(const std::vector<uint8_t>& jpeg)
{
    for (size_t i = 2; i + 3 < jpeg.size();) {
        const size_t length = (size_t{jpeg[i + 2]} << 8) | jpeg[i + 3];
        if (jpeg[i + 1] == 0xC0) return {i, 2 + length};
        i += 2 + length;
    }
    ADD_FAILURE() << "no frame in the JPEG SDL_image wrote";
    return {0, 0};
}

std::vector<uint8_t> WithSize(std::vector<uint8_t> picture, uint8_t sof, uint16_t w, uint16_t h)
{
    const auto [at, length] = FrameOf(picture);
    picture[at + 1] = sof;
    picture[at + 5] = static_cast<uint8_t>(h >> 8);
    picture[at + 6] = static_cast<uint8_t>(h);
    picture[at + 7] = static_cast<uint8_t>(w >> 8);
    picture[at + 8] = static_cast<uint8_t>(w);
    return picture;
}

struct Hostile {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* because;  // in the refusal
    friend void PrintTo(const Hostile& h, std::ostream* os) { *os << h.what << " (" << h.bytes.size() << " bytes)"; }
};

std::vector<Hostile> Cases()
{
    const std::vector<uint8_t> jpeg = Saved(Banner800(0xFF3060C0), true);
    const std::vector<uint8_t> png = Saved(Banner800(0xFF3060C0), false);
    const auto [at, length] = FrameOf(jpeg);
    const std::vector<uint8_t> frame(jpeg.begin() + static_cast<long>(at),
                                     jpeg.begin() + static_cast<long>(at + length));

    std::vector<uint8_t> noComponents(jpeg.begin(), jpeg.begin() + static_cast<long>(at));
    noComponents.insert(noComponents.end(), {0xFF, 0xC0, 0x00, 0x08, 0x08, 0x00, 0xC8, 0x03, 0x20, 0x00});
    noComponents.insert(noComponents.end(), jpeg.begin() + static_cast<long>(at + length), jpeg.end());
    std::vector<uint8_t> onlyAFrame{0xFF, 0xD8};
    onlyAFrame.insert(onlyAFrame.end(), frame.begin(), frame.end());
    onlyAFrame.insert(onlyAFrame.end(), {0xFF, 0xD9});
    std::vector<uint8_t> twoFrames = jpeg;
    const std::vector<uint8_t> bigFrame = WithSize(jpeg, 0xC0, 8192, 8192);
    twoFrames.insert(twoFrames.begin() + static_cast<long>(at + length), bigFrame.begin() + static_cast<long>(at),
                     bigFrame.begin() + static_cast<long>(at + length));
    std::vector<uint8_t> truncated(png.begin(), png.begin() + static_cast<long>(png.size() * 2 / 3));
    std::vector<uint8_t> bigPng = png;  // the IHDR's size: 8192 x 8192 (its checksum is not read first)
    for (int i = 0; i < 4; ++i) bigPng[16 + i] = bigPng[20 + i] = static_cast<uint8_t>(8192u >> (24 - 8 * i));

    return {
        {"the PNG whose damaged chunk loops libpng for ever", LoopingPng, "kept the decoder busy past 5 s"},
        {"a PNG cut short", truncated, "cannot be decoded"},
        {"a JPEG whose frame has no components", noComponents, "cannot be decoded"},
        {"a JPEG that is only a frame", onlyAFrame, "cannot be decoded"},
        {"a JPEG with a second frame of 8192 x 8192", twoFrames, "cannot be decoded"},
        {"a PNG of 8192 x 8192", bigPng, "claims 8192 x 8192 pixels, over 1600 x 400"},
        {"a progressive JPEG of 8192 x 8192", WithSize(jpeg, 0xC2, 8192, 8192), "claims 8192 x 8192 pixels"},
    };
}

class HostilePicture : public ::testing::TestWithParam<Hostile> {
protected:
    HelperImageDecoder decoder{VELKARO_GAME_BINARY};
};

TEST_P(HostilePicture, IsRefusedAndTheGameGoesOn)
{
    const DecodedPicture decoded = decoder.Decode(GetParam().bytes, Banner);
    EXPECT_FALSE(decoded.Pixels);
    EXPECT_TRUE(decoded.Refused) << "the file is at fault: " << decoded.Problem;
    EXPECT_NE(decoded.Problem.find(GetParam().because), std::string::npos) << decoded.Problem;
    EXPECT_EQ(decoder.Running(), 0) << "no helper is left behind";
}

INSTANTIATE_TEST_SUITE_P(GameBinary, HostilePicture, ::testing::ValuesIn(Cases()), [](const auto& info) {
    std::string name = info.param.what;
    std::replace_if(
        name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
});

TEST(GoodBanner, ComesBackFromTheHelperPixelForPixel)
{
    HelperImageDecoder decoder{VELKARO_GAME_BINARY};
    for (const bool jpeg : {false, true}) {
        SCOPED_TRACE(jpeg ? "JPEG" : "PNG");
        const DecodedPicture decoded = decoder.Decode(Saved(Banner800(0xFF3060C0), jpeg), Banner);
        ASSERT_TRUE(decoded.Pixels) << decoded.Problem;
        EXPECT_EQ(decoded.Pixels->Width, 800);
        EXPECT_EQ(decoded.Pixels->Height, 200);
        ASSERT_EQ(decoded.Pixels->Pixels.size(), 800u * 200u * 4u);
        const uint8_t* middle = decoded.Pixels->Pixels.data() + (100 * 800 + 400) * 4;
        EXPECT_NEAR(middle[0], 0x30, jpeg ? 4 : 0);  // R G B A
        EXPECT_NEAR(middle[1], 0x60, jpeg ? 4 : 0);
        EXPECT_NEAR(middle[2], 0xC0, jpeg ? 4 : 0);
        EXPECT_EQ(middle[3], 0xFF);
    }
}

}  // namespace
