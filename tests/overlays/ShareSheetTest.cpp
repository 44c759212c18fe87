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

// Members are torn down in reverse order, so the sheet goes before the runner, the engine and the
// platform. The world's button holds a reference to beneathTaps, which is why the count lives in
// the fixture and not in SetUp.
class ShareSheetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine_.LoadScene(WorldBeneathAnOverlay(beneathTaps, beneath));
        runner_.Step();
    }
    // Looked up afresh on each call, since closing or sharing again changes what the overlay
    // holds; null means no sheet is open.
    Node* Sheet() { return engine_.Overlay().FindChild(InGameShareSheet::NodeName); }
    // Needs an open sheet: the check covers only the path within it. A failed ASSERT leaves this
    // helper alone, and the calling test runs on.
    void TapAt(const char* path)
    {
        Node* n = Sheet()->Find(path);
        ASSERT_NE(n, nullptr) << path;
        runner_.Tap(*n);
    }

    HeadlessPlatform platform_{std::filesystem::temp_directory_path()};
    Engine engine_{platform_};
    HeadlessRunner runner_{platform_, engine_};
    std::vector<std::string> clipboard;
    // Stands in for the system clipboard and reports success. Keeping a list rather than the last
    // text lets a test tell one copy from two, and none from an empty one.
    InGameShareSheet sheet_{[this](const std::string& text) {
        clipboard.push_back(text);
        return true;
    }};
    int beneathTaps = 0;
    TypingBeneath* beneath = nullptr;  // the screen under the sheet
};

TEST_F(ShareSheetTest, ShowsTheTitleAndTextOverTheScreen)
{
    sheet_.Share("Velkaro", "Can you solve this anagram?");
    ASSERT_NE(Sheet(), nullptr);
    EXPECT_EQ(Sheet()->Find("Panel/Title")->Get<TextLabel>()->Text, "Velkaro");
    EXPECT_EQ(Sheet()->Find("Panel/Text")->Get<TextLabel>()->Text, "Can you solve this anagram?");
    EXPECT_EQ(Sheet()->Find("Panel/BtnCopy/Label")->Get<TextLabel>()->Text, "Copy");
    EXPECT_EQ(Sheet()->Find("Panel/BtnClose/Label")->Get<TextLabel>()->Text, "Close");
    // The button beneath fills the whole canvas, so a tap that got through anywhere would be
    // counted.
    runner_.Tap(*Sheet());  // on the backdrop
    EXPECT_EQ(beneathTaps, 0);
}

TEST_F(ShareSheetTest, CopyPutsTheTextOnTheClipboardAndCloseRemovesTheSheet)
{
    sheet_.Share("Velkaro", "Play with me");
    TapAt("Panel/BtnCopy");
    EXPECT_EQ(clipboard, std::vector<std::string>{"Play with me"});
    EXPECT_EQ(Sheet()->Find("Panel/BtnCopy/Label")->Get<TextLabel>()->Text, "Copied");
    TapAt("Panel/BtnClose");
    EXPECT_EQ(Sheet(), nullptr);
    // With the sheet gone the same button counts again, so closing leaves nothing behind that
    // swallows taps.
    runner_.Tap(*engine_.SceneRoot().Find("World/BtnBeneath"));
    EXPECT_EQ(beneathTaps, 1);
}

TEST_F(ShareSheetTest, KeysReachOnlyTheSheetEnterCopiesAndEscapeCloses)
{
    sheet_.Share("Velkaro", "Play with me");
    runner_.Step();
    // The helper itself checks that neither letters nor the held Escape got through; it then
    // releases Escape and runs one frame, in which the sheet closes.
    TypeAndEscape(runner_, *beneath, "HELLO");
    EXPECT_EQ(Sheet(), nullptr) << "Escape closed it";
    EXPECT_TRUE(clipboard.empty());

    // The same InGameShareSheet object opens again after being closed by a key.
    sheet_.Share("Velkaro", "Play with me");
    runner_.TypeKey(Key::Return);
    runner_.Step();
    EXPECT_EQ(clipboard, std::vector<std::string>{"Play with me"}) << "Enter pressed Copy";
    EXPECT_NE(Sheet(), nullptr);
}

TEST_F(ShareSheetTest, SharingAgainReplacesTheOpenSheet)
{
    sheet_.Share("One", "first");
    sheet_.Share("Two", "second");
    runner_.Step();
    int sheets = 0;
    // Each match adds 1. Sheet() returns a single node, so it could not reveal a second sheet left
    // under the same name.
    for (const auto& child : engine_.Overlay().Children()) sheets += child->Name == InGameShareSheet::NodeName;
    EXPECT_EQ(sheets, 1);
    EXPECT_EQ(Sheet()->Find("Panel/Title")->Get<TextLabel>()->Text, "Two");
}

}  // namespace
