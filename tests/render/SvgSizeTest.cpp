// An SVG's size read from its root element must be the size the rasteriser gives it, or the
// renderer would lay pictures out at the wrong aspect; where the text says nothing usable the
// reader must decline, so the rasteriser is asked instead. (The desktop's tests compare it with
// SDL_image's rasteriser on every picture the game ships.)
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "platform/render/SvgSize.h"

namespace {

using engine::SvgSizeFromText;

TEST(SvgSize, ReadsTheRootElementsSize)
{
    struct Case {
        const char* Text;
        int W, H;
    };
    const Case cases[] = {
        {R"(<svg xmlns="http://www.w3.org/2000/svg" width="512" height="256" viewBox="0 0 10 10">)", 512, 256},
        {R"(<?xml version="1.0"?><!-- a comment --><svg width='128px' height = '64px'>)", 128, 64},
        {R"(<svg viewBox="0 0 300 150">)", 300, 150},
        {R"(<svg viewBox="-5,-5, 40.5,20">)", 41, 20},  // rounded up, as the rasteriser does
        {"<svg\n  stroke-width=\"3\"\n  width=\"90\"\n  height=\"30\">", 90, 30},
        {R"(<svgx width="1" height="1"/><svg width="7" height="9">)", 7, 9},  // a longer tag name is not the root
    };
    for (const Case& c : cases) {
        const auto size = SvgSizeFromText(c.Text);
        ASSERT_TRUE(size.has_value()) << c.Text;
        EXPECT_EQ(size->W, c.W) << c.Text;
        EXPECT_EQ(size->H, c.H) << c.Text;
    }
}

TEST(SvgSize, DeclinesWhatItCannotReadTheRasterisersWay)
{
    const char* cases[] = {
        "",
        "<html><body>not a picture</body></html>",
        R"(<svg width="100%" height="100%">)",  // relative to a viewport it does not know
        R"(<svg width="10cm" height="5cm">)",   // units the rasteriser converts at its own dpi
        R"(<svg width="64">)",                  // one of the two
        R"(<svg width="0" height="10">)",
        R"(<svg width="-3" height="10">)",
        R"(<svg viewBox="0 0 0 0">)",
        R"(<svg viewBox="0 0 12">)",
        R"(<svg width="12" height="12")",  // the root is never closed
        R"(<svg>)",
    };
    for (const char* text : cases) EXPECT_FALSE(SvgSizeFromText(text).has_value()) << text;
}

TEST(SvgSize, AFileThatCannotBeReadHasNoSize)
{
    EXPECT_FALSE(engine::SvgSizeOfFile("/nonexistent/velkaro/picture.svg").has_value());
}

}  // namespace
