// The share sheet every front end shows: its texts over the screen, Copy and Close, the keys it
// keeps from the screen beneath, and one sheet at a time.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TypingBeneath.h"
#include "platform/Engine.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/headless/HeadlessRunner.h"
#include "platform/overlays/InGameShareSheet.h"

namespace {

using namespace engine;

// Puts a full-canvas button and a key recorder under the sheet, so that a tap or key the sheet
// lets through shows up in `beneathTaps` or `beneath`.
class ShareSheetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Building the world also fills in `beneath`, which only observes: the node tree owns the
        // behaviour, so the pointer is good only while that scene lives.
        theEngine.LoadScene(WorldBeneathAnOverlay(beneathTaps, beneath));
        runner.Step();
    }
    // Looked up afresh on each call, because closing or sharing again changes the node; null means
    // no sheet is open.
    Node* Sheet() { return theEngine.Overlay().FindChild(InGameShareSheet::NodeName); }
    // Needs an open sheet, since the result of Sheet() is used unchecked. A missing path fails the
    // test but returns only from this helper.
    void TapAt(const char* path)
    {
        Node* n = Sheet()->Find(path);
        ASSERT_NE(n, nullptr) << path;
        runner.Tap(*n);
    }

    HeadlessPlatform platform{std::filesystem::temp_directory_path()};
    Engine theEngine{platform};
    HeadlessRunner runner{platform, theEngine};
    // Declared before `sheet`, whose callback appends to it, so it outlives that callback's owner.
    std::vector<std::string> clipboard;
    InGameShareSheet sheet{[this](const std::string& text) {
        clipboard.push_back(text);
        return true;
    }};
    int beneathTaps = 0;
    TypingBeneath* beneath = nullptr;  // the screen under the sheet
};

TEST_F(ShareSheetTest, ShowsTheTitleAndTextOverTheScreen)
{
    sheet.Share("Velkaro", "Can you solve this anagram?");
    ASSERT_NE(Sheet(), nullptr);
    EXPECT_EQ(Sheet()->Find("Panel/Title")->Get<TextLabel>()->Text, "Velkaro");
    EXPECT_EQ(Sheet()->Find("Panel/Text")->Get<TextLabel>()->Text, "Can you solve this anagram?");
    EXPECT_EQ(Sheet()->Find("Panel/BtnCopy/Label")->Get<TextLabel>()->Text, "Copy");
    EXPECT_EQ(Sheet()->Find("Panel/BtnClose/Label")->Get<TextLabel>()->Text, "Close");
    // The button beneath fills the canvas, so a tap falling through the backdrop would make the
    // count 1.
    runner.Tap(*Sheet());  // on the backdrop
    EXPECT_EQ(beneathTaps, 0);
}

TEST_F(ShareSheetTest, CopyPutsTheTextOnTheClipboardAndCloseRemovesTheSheet)
{
    sheet.Share("Velkaro", "Play with me");
    TapAt("Panel/BtnCopy");
    EXPECT_EQ(clipboard, std::vector<std::string>{"Play with me"});
    EXPECT_EQ(Sheet()->Find("Panel/BtnCopy/Label")->Get<TextLabel>()->Text, "Copied");
    TapAt("Panel/BtnClose");
    EXPECT_EQ(Sheet(), nullptr);
    // With the sheet gone the same button must answer again, which shows that nothing is left over
    // it catching taps.
    runner.Tap(*theEngine.SceneRoot().Find("World/BtnBeneath"));
    EXPECT_EQ(beneathTaps, 1);
}

TEST_F(ShareSheetTest, KeysReachOnlyTheSheetEnterCopiesAndEscapeCloses)
{
    sheet.Share("Velkaro", "Play with me");
    runner.Step();
    // The helper itself checks that no letter or held Escape got through, and steps a frame after
    // the release, so the sheet can be checked at once.
    TypeAndEscape(runner, *beneath, "HELLO");
    EXPECT_EQ(Sheet(), nullptr) << "Escape closed it";
    EXPECT_TRUE(clipboard.empty());

    sheet.Share("Velkaro", "Play with me");
    runner.TypeKey(Key::Return);
    runner.Step();
    EXPECT_EQ(clipboard, std::vector<std::string>{"Play with me"}) << "Enter pressed Copy";
    // Copying leaves the sheet open; only closing removes it.
    EXPECT_NE(Sheet(), nullptr);
}

TEST_F(ShareSheetTest, SharingAgainReplacesTheOpenSheet)
{
    sheet.Share("One", "first");
    sheet.Share("Two", "second");
    runner.Step();
    int sheets = 0;
    // Each comparison adds 0 or 1. Counting all the children matters because a lookup by name
    // hands back a single node and would not reveal a second sheet.
    for (const auto& child : theEngine.Overlay().Children()) sheets += child->Name == InGameShareSheet::NodeName;
    EXPECT_EQ(sheets, 1);
    EXPECT_EQ(Sheet()->Find("Panel/Title")->Get<TextLabel>()->Text, "Two");
}

}  // namespace
