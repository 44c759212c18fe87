#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/render/TextFit.h"

namespace {

using engine::FitPixelSize;
using engine::TextExtent;

// A fake font: 0.55 em per character, 1.2 em per line, and hinting that adds a pixel at some
// sizes (so the proportional guess is sometimes one too big).
TextExtent FakeMeasure(int px, int chars, int lines)
{
    const int hint = px % 3 == 0 ? 1 : 0;
    return {static_cast<int>(px * 0.55 * chars) + hint, static_cast<int>(px * 1.2 * lines)};
}

TEST(TextFit, TextThatFitsKeepsItsSize)
{
    auto m = [](int px) { return FakeMeasure(px, 5, 1); };
    EXPECT_EQ(FitPixelSize(40, 500, 100, true, m), 40);
}

TEST(TextFit, OverflowingTextTakesTheLargestSizeThatFits)
{
    struct Case {
        int Requested, BoxW, BoxH, Chars, Lines;
    };
    const Case cases[] = {
        {64, 300, 200, 20, 1},  // too wide
        {64, 2000, 100, 3, 2},  // too tall (two lines)
        {48, 480, 300, 19, 1},  // lands near sizes where hinting adds a pixel
        {96, 640, 120, 14, 1},
    };
    for (const Case& c : cases) {
        auto m = [&](int px) { return FakeMeasure(px, c.Chars, c.Lines); };
        const int px = FitPixelSize(c.Requested, c.BoxW, c.BoxH, true, m);
        const TextExtent at = m(px), above = m(px + 1);
        EXPECT_LT(px, c.Requested);
        EXPECT_TRUE(at.W <= c.BoxW && at.H <= c.BoxH) << "size " << px << " overflows";
        EXPECT_FALSE(above.W <= c.BoxW && above.H <= c.BoxH) << "size " << px + 1 << " would fit too";
    }
}

TEST(TextFit, ShrinkingOffOrAnEmptyBoxKeepsTheRequestedSize)
{
    auto m = [](int px) { return FakeMeasure(px, 40, 1); };
    EXPECT_EQ(FitPixelSize(40, 100, 50, false, m), 40);
    EXPECT_EQ(FitPixelSize(40, 0, 50, true, m), 40);
}

TEST(TextFit, NeverShrinksBelowTheMinimum)
{
    auto m = [](int px) { return FakeMeasure(px, 400, 1); };
    EXPECT_EQ(FitPixelSize(40, 50, 50, true, m, 6), 6);
}

TEST(TextFit, SplitsLinesAtNewlinesOnly)
{
    using V = std::vector<std::string_view>;
    EXPECT_EQ(engine::SplitLines("one"), (V{"one"}));
    EXPECT_EQ(engine::SplitLines("a\nb c"), (V{"a", "b c"}));
    EXPECT_EQ(engine::SplitLines("a\n"), (V{"a", ""}));
    EXPECT_EQ(engine::SplitLines(""), (V{""}));
}

TEST(TextFit, WrapsWordsAtSpacesKeepingLineBreaks)
{
    struct Case {
        const char* Text;
        size_t Max;
        const char* Wrapped;
    };
    const Case cases[] = {
        {"Can you solve this anagram?", 12, "Can you\nsolve this\nanagram?"},
        {"short", 12, "short"},
        {"a supercalifragilistic word", 10, "a\nsupercalifragilistic\nword"},  // a long word stands alone
        {"line one\nline two", 20, "line one\nline two"},
        {"   spaced    out   ", 20, "spaced out"},
        {"caf\xc3\xa9 cr\xc3\xa8me br\xc3\xbbl\xc3\xa9", 11,
         "caf\xc3\xa9 cr\xc3\xa8me\nbr\xc3\xbbl\xc3\xa9"},  // characters, not bytes
    };
    for (const Case& c : cases) EXPECT_EQ(engine::WrapWords(c.Text, c.Max), c.Wrapped) << c.Text;
}

// A fake font over whole texts: the widest line by characters, the number of lines.
TextExtent FakeMeasureText(std::string_view text, int px)
{
    int widest = 0, lines = 0;
    for (std::string_view line : engine::SplitLines(text)) {
        widest = std::max(widest, static_cast<int>(line.size()));
        ++lines;
    }
    return FakeMeasure(px, widest, lines);
}

TEST(TextFit, WrapsToTheBoxWidthByMeasuredWidth)
{
    auto width = [](std::string_view line) { return static_cast<int>(line.size()) * 10; };
    EXPECT_EQ(engine::WrapToWidth("a few words are spelt differently", 120, width),
              "a few words\nare spelt\ndifferently");
    EXPECT_EQ(engine::WrapToWidth("unbreakablewordthatisverylong ok", 100, width), "unbreakablewordthatisverylong\nok");
    EXPECT_EQ(engine::WrapToWidth("kept\nbreak here", 1000, width), "kept\nbreak here");
}

TEST(TextFit, BreaksLinesWhenThatKeepsTheTypeLargerThanShrinkingDoes)
{
    // 40 characters at 40 px is 880 wide; a 500 x 200 box holds it on one line only at 22 px,
    // but broken into lines it fits at a larger size.
    const std::string text = "few words are spelt differently in here.";
    const engine::WrappedFit wrapped = engine::FitWrapped(text, 40, 500, 200, true, FakeMeasureText);
    EXPECT_GT(wrapped.Px, FitPixelSize(40, 500, 200, true, [&](int px) { return FakeMeasureText(text, px); }));
    EXPECT_NE(wrapped.Text.find('\n'), std::string::npos);
    const TextExtent e = FakeMeasureText(wrapped.Text, wrapped.Px);
    EXPECT_LE(e.W, 500);
    EXPECT_LE(e.H, 200);

    // A box only one line high keeps one line; a single word is never broken.
    EXPECT_EQ(engine::FitWrapped(text, 40, 500, 50, true, FakeMeasureText).Text, text);
    EXPECT_EQ(engine::FitWrapped("CHOCOLATE", 200, 300, 400, true, FakeMeasureText).Text, "CHOCOLATE");
}

}  // namespace
