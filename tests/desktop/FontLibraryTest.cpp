// The real font: what is measured is what is drawn, and the font files found are remembered
// between runs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/desktop/sdl/FontLibrary.h"

namespace {

using engine::TextExtent;

// One style object is changed step by step, so each block inherits what the one before it left
// set; the plain 48 px width and height in "one" are the yardstick for all the later sizes.
TEST(FontLibrary, FindsTheGameFontAndDrawsWhatItMeasures)
{
    engine::FontLibrary fonts;
    ASSERT_TRUE(fonts.Available()) << "fonts-noto-core or fonts-dejavu-core must be installed";
    EXPECT_TRUE(fonts.RegularFile().find("NotoSans") != std::string::npos ||
                fonts.RegularFile().find("DejaVuSans") != std::string::npos)
        << fonts.RegularFile();
    EXPECT_NE(fonts.RegularFile(), fonts.BoldFile());

    engine::TextStyle style;
    style.Px = 48;
    const TextExtent one = fonts.Measure("Velkaro", style);
    engine::SurfacePtr drawn = fonts.Render("Velkaro", style);
    ASSERT_TRUE(drawn);
    EXPECT_EQ(drawn->w, one.W);
    EXPECT_EQ(drawn->h, one.H);

    // A line break adds exactly one line height and no gap, and the width is that of the widest
    // line.
    const TextExtent two = fonts.Measure("Velkaro\nVelkaro", style);
    EXPECT_EQ(two.W, one.W);
    EXPECT_EQ(two.H, 2 * one.H);

    style.OutlinePx = 3;
    style.Outline = engine::Colors::Black;
    const TextExtent outlined = fonts.Measure("Velkaro", style);
    // The outline runs round the whole text: 3 px on the left and 3 on the right make 6, and the
    // same holds for top and bottom.
    EXPECT_EQ(outlined.W, one.W + 6);
    EXPECT_EQ(outlined.H, one.H + 6);

    style.OutlinePx = 0;
    style.SpacingPx = 10;  // seven letters, six gaps
    const TextExtent spaced = fonts.Measure("Velkaro", style);
    // Six gaps of 10 px add 60; the 7 px either way leaves one pixel a letter for lost kerning and
    // rounding.
    EXPECT_GE(spaced.W, one.W + 60 - 7);  // kerning is given up between spaced letters
    EXPECT_LE(spaced.W, one.W + 60 + 7);
    engine::SurfacePtr spacedDrawn = fonts.Render("Velkaro", style);
    ASSERT_TRUE(spacedDrawn);
    EXPECT_EQ(spacedDrawn->w, spaced.W);
    style.SpacingPx = 0;
    style.OutlinePx = 3;

    style.Px = 96;
    EXPECT_GT(fonts.Measure("Velkaro", style).W, 2 * one.W - 10);  // twice the size, about twice as wide
    // Empty text gives no surface at all, so a caller must check the pointer before drawing.
    EXPECT_FALSE(fonts.Render("", style));
}

}  // namespace

// ---- the font files remembered between runs ----------------------------------------------------

class RememberedFonts : public ::testing::Test {
protected:
    // The process id and the test's name keep test programs running side by side out of each
    // other's folders.
    RememberedFonts()
    {
        folder =
            std::filesystem::temp_directory_path() / ("velkaro-fonts-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    ~RememberedFonts() override
    {
        // The error_code form does not throw on a failed removal; an exception leaving a
        // destructor would end the whole test program.
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    // The remembered file holds one path a line, regular first and bold second; a missing file
    // reads as no lines.
    std::vector<std::string> Lines()
    {
        std::ifstream in(folder / "fonts");
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }
    std::filesystem::path folder;
};

TEST_F(RememberedFonts, TheFilesFoundAreRememberedAndUsedByTheNextStart)
{
    // The folder is still empty, so this library has to search for the fonts and write down what
    // it finds.
    engine::FontLibrary first(folder / "fonts");
    ASSERT_TRUE(first.Available()) << "a Debian font package is installed for the tests";
    EXPECT_EQ(Lines(), (std::vector<std::string>{first.RegularFile(), first.BoldFile()}));
    engine::FontLibrary next(folder / "fonts");
    EXPECT_EQ(next.RegularFile(), first.RegularFile());
    EXPECT_EQ(next.BoldFile(), first.BoldFile());
    EXPECT_GT(next.Measure("Velkaro", {}).W, 0) << "and it draws with them";
}

TEST_F(RememberedFonts, ARememberedFileThatIsGoneOrUnreadableIsFoundAfresh)
{
    // Built without a file to remember in, so its answers come from a search alone and serve as
    // the reference for every case.
    const engine::FontLibrary truth;
    ASSERT_TRUE(truth.Available());
    const char* cases[] = {
        "/usr/share/fonts/nowhere/Gone-Regular.ttf\n/usr/share/fonts/nowhere/Gone-Bold.ttf\n",
        "relative/Regular.ttf\nrelative/Bold.ttf\n",
        "only one line\n",
        "",
    };
    for (const char* text : cases) {
        // The unnamed stream closes at the end of this statement, so the text is on disk before
        // the library reads it.
        std::ofstream(folder / "fonts", std::ios::trunc) << text;
        engine::FontLibrary fonts(folder / "fonts");
        EXPECT_EQ(fonts.RegularFile(), truth.RegularFile()) << text;
        EXPECT_EQ(fonts.BoldFile(), truth.BoldFile()) << text;
        EXPECT_EQ(Lines(), (std::vector<std::string>{truth.RegularFile(), truth.BoldFile()})) << "rewritten: " << text;
    }
}
