// A picture's kind and size read from its first bytes, before anything is decoded: PNG's IHDR,
// JPEG's start of frame behind other segments, and every way a header can be cut, damaged or
// forged.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/PictureHeader.h"
#include "platform/Text.h"

namespace engine {
namespace {

// Writes the low `bytes` bytes of v, highest first: Be(800, 2) starts at shift 8 and gives 03 20.
// Higher bits are dropped without notice, so a value for two bytes must stay at or below 65535,
// and `bytes` must not pass 4 because shifting a 32-bit value by 32 or more is undefined.
std::string Be(uint32_t v, int bytes)
{
    std::string s;
    for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8) s += static_cast<char>((v >> shift) & 0xFF);
    return s;
}

// Builds 33 bytes: signature, length, chunk name, width, height, then nine zeros standing for the
// other five IHDR bytes and the four of the checksum. The checksum is therefore not a computed
// one, and the accepted cases pass all the same. `length` changes just the number declared, not
// the bytes that follow.
std::string Png(uint32_t width, uint32_t height, const std::string& chunk = "IHDR", uint32_t length = 13)
{
    return "\x89PNG\r\n\x1a\n" + Be(length, 4) + chunk + Be(width, 4) + Be(height, 4) + std::string(9, '\0');
}

// The length field counts its own two bytes but not the marker, hence the + 2: Segment(0xE0, "ab")
// is FF E0 00 04 61 62.
std::string Segment(uint8_t marker, const std::string& body)
{
    return std::string("\xFF") + static_cast<char>(marker) + Be(static_cast<uint32_t>(body.size() + 2), 2) + body;
}

// Start of image, a JFIF segment, then a start of frame of the given kind.
std::string Jpeg(uint32_t width, uint32_t height, uint8_t frame = 0xC0)
{
    // The explicit 14 keeps the zero bytes inside the JFIF body, which a plain literal would end
    // at. In the frame segment the height comes before the width, and the component list after the
    // count of 3 is left out.
    return engine::Concat("\xFF\xD8", Segment(0xE0, std::string("JFIF\0\1\1\0\0\1\0\1\0\0", 14)),
                          Segment(0xDB, std::string(65, '\1')),
                          Segment(frame, engine::Concat("\x08", Be(height, 2), Be(width, 2), "\x03")),
                          Segment(0xDA, std::string(10, '\0')));
}

std::vector<uint8_t> Bytes(const std::string& s)
{
    return {s.begin(), s.end()};
}

TEST(PictureHeader, ReadsTheKindAndSizeOfPngAndJpeg)
{
    // The two spliced rows rebuild the start by hand. Jpeg(7, 9) begins FF D8 FF E0, so substr(3)
    // after three FFs leaves two fill bytes before the E0 marker. substr(2) puts a restart marker,
    // which has no length field, ahead of the first segment.
    const struct {
        const char* what;
        std::string bytes;
        PictureFormat format;
        int width, height;
    } cases[] = {
        {"a PNG banner", Png(800, 200), PictureFormat::Png, 800, 200},
        {"a one-pixel PNG", Png(1, 1), PictureFormat::Png, 1, 1},
        {"a baseline JPEG", Jpeg(800, 200), PictureFormat::Jpeg, 800, 200},
        {"a progressive JPEG", Jpeg(640, 480, 0xC2), PictureFormat::Jpeg, 640, 480},
        {"a lossless JPEG", Jpeg(3, 5, 0xC3), PictureFormat::Jpeg, 3, 5},
        {"fill bytes before a marker", "\xFF\xD8\xFF\xFF\xFF" + Jpeg(7, 9).substr(3), PictureFormat::Jpeg, 7, 9},
        {"a restart marker on the way", "\xFF\xD8\xFF\xD0" + Jpeg(7, 9).substr(2), PictureFormat::Jpeg, 7, 9},
        {"the bomb: 60000 x 60000 in 74 bytes", Png(60000, 60000), PictureFormat::Png, 60000, 60000},
    };
    for (const auto& c : cases) {
        std::string problem;
        const auto header = PictureHeader::Read(Bytes(c.bytes), &problem);
        // Stops the test here on failure, since the lines below dereference the header.
        ASSERT_TRUE(header) << c.what << ": " << problem;
        EXPECT_EQ(header->Format, c.format) << c.what;
        EXPECT_EQ(header->Width, c.width) << c.what;
        EXPECT_EQ(header->Height, c.height) << c.what;
        EXPECT_TRUE(HasPictureSignature(Bytes(c.bytes))) << c.what;
    }
}

TEST(PictureHeader, RefusesWhatIsNotAWholeHeaderAndSaysWhy)
{
    const std::string jpeg = Jpeg(800, 200);
    // The start of frame is at offset 89: 2 bytes of image start, 18 of JFIF, 69 of table. Cutting
    // at frameAt + 6 keeps marker, length, precision and the first height byte.
    const size_t frameAt = jpeg.find("\xFF\xC0");
    // The rows with no signature share one message, while those with one must name a more exact
    // problem. Three bytes are enough for a JPEG signature, but four of PNG's eight are not.
    const struct {
        const char* what;
        std::string bytes;
        // A fragment looked for inside the message, so the wording around it is free to change.
        const char* problem;
        bool signature;  // begins like a PNG or a JPEG
    } cases[] = {
        {"nothing", "", "not a PNG or JPEG picture", false},
        {"a captive portal's page", "<html><body>Log in to the hotel Wi-Fi</body></html>", "not a PNG or JPEG picture",
         false},
        {"a GIF", "GIF89a\x20\x03\xc8\x00", "not a PNG or JPEG picture", false},
        {"an SVG", "<svg xmlns='http://www.w3.org/2000/svg' width='800' height='200'/>", "not a PNG or JPEG picture",
         false},
        {"half a PNG signature", "\x89PNG", "not a PNG or JPEG picture", false},
        {"a PNG cut in its header", Png(800, 200).substr(0, 20), "cut short", true},
        {"a PNG whose first chunk is not IHDR", Png(800, 200, "IDAT"), "does not start with IHDR", true},
        {"a PNG header of the wrong length", Png(800, 200, "IHDR", 12), "does not start with IHDR", true},
        {"a PNG of no width", Png(0, 200), "names no size", true},
        {"a PNG of no height", Png(800, 0), "names no size", true},
        {"a PNG wider than any", Png(0x80000000u, 1), "impossible size", true},
        {"a JPEG with only its start", "\xFF\xD8\xFF", "cut short", true},
        {"a JPEG cut before its frame", jpeg.substr(0, frameAt), "cut short", true},
        {"a JPEG cut inside its frame", jpeg.substr(0, frameAt + 6), "cut short", true},
        {"a JPEG whose data starts before a frame", "\xFF\xD8" + Segment(0xDA, "xx"), "before any frame size", true},
        {"a JPEG that ends before a frame", "\xFF\xD8\xFF\xD9", "before any frame size", true},
        {"a JPEG segment of length 1", std::string("\xFF\xD8\xFF\xE0\x00\x01", 6), "damaged", true},
        {"a JPEG with junk between segments", "\xFF\xD8" + Segment(0xE0, "ab") + "zz", "damaged", true},
        {"a JPEG of no height", Jpeg(800, 0), "names no size", true},
    };
    for (const auto& c : cases) {
        std::string problem;
        EXPECT_FALSE(PictureHeader::Read(Bytes(c.bytes), &problem)) << c.what;
        EXPECT_NE(problem.find(c.problem), std::string::npos) << c.what << ": " << problem;
        EXPECT_EQ(HasPictureSignature(Bytes(c.bytes)), c.signature) << c.what;
    }
}

TEST(PictureHeader, TheLimitIsOnEachSide)
{
    // 8192 is still allowed and 8193 is not. The 8193 x 1 row has few pixels, so it fails on the
    // side and not on the area.
    const struct {
        uint32_t width, height;
        bool within;
    } cases[] = {
        {800, 200, true}, {8192, 8192, true}, {8193, 1, false}, {1, 8193, false}, {60000, 60000, false},
    };
    for (const auto& c : cases) {
        const auto header = PictureHeader::Read(Bytes(Png(c.width, c.height)));
        // A header over the limit is still read; refusing it is left to whoever asks WithinLimit.
        ASSERT_TRUE(header);
        EXPECT_EQ(header->WithinLimit(), c.within) << c.width << " x " << c.height;
    }
}

}  // namespace
}  // namespace engine
