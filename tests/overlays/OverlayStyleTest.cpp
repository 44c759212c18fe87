// The platform's own overlays are drawn in the OverlayStyle the scene handed to the engine:
// each part in its own colour of the style, and the plain defaults when no scene set one.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "platform/Engine.h"
#include "platform/OverlayStyle.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/overlays/InGameShareSheet.h"
#include "platform/overlays/SponsoredCard.h"

namespace {

using namespace engine;

// Every colour different, so a part drawn in the wrong one shows.
OverlayStyle DistinctStyle()
{
    OverlayStyle look;
    look.Card = Color::FromRGBA8(250, 240, 230);
    look.CardShade = Color::FromRGBA8(230, 220, 250);
    look.Ink = Color::FromRGBA8(10, 20, 30);
    look.InkSoft = Color::FromRGBA8(60, 50, 40);
    look.Primary = Color::FromRGBA8(150, 30, 10);
    look.Quiet = Color::FromRGBA8(20, 90, 100);
    look.OnColour = Color::FromRGBA8(255, 255, 250);
    // Shapes are compared by red, green and blue alone, so the alpha of 160 plays no part in what
    // ExpectColours checks.
    look.Scrim = Color::FromRGBA8(5, 0, 15, 160);
    return look;
}

// Which property of a node the colour is read from: the Image's tint, the label's text, or the
// pill of that same label. A labelled node can therefore be listed twice, once for each.
enum class Part { Shape, Text, Pill };

struct Expected {
    const char* Path;  // below the overlay's root; "" for the root
    Part Of;
    Color Colour;
};

// The ASSERT macros return from this function only: a missing node or component ends the list
// there, while a wrong colour is recorded and the next parts are still checked. The caller carries
// on either way.
void ExpectColours(const Node& root, const std::vector<Expected>& parts)
{
    for (const Expected& e : parts) {
        const Node* node = *e.Path ? root.Find(e.Path) : &root;
        ASSERT_NE(node, nullptr) << e.Path;
        if (e.Of == Part::Shape) {
            ASSERT_NE(node->Get<Image>(), nullptr) << e.Path;
            const Color tint = node->Get<Image>()->Tint;
            // Both sides are forced to full alpha, so a tint passes whatever its own opacity;
            // labels below are compared with alpha included.
            EXPECT_EQ(tint.WithAlpha(1.0f), e.Colour.WithAlpha(1.0f)) << e.Path;
        } else {
            ASSERT_NE(node->Get<TextLabel>(), nullptr) << e.Path;
            const TextLabel& label = *node->Get<TextLabel>();
            EXPECT_EQ(e.Of == Part::Text ? label.TextColor : label.PillColor, e.Colour) << e.Path;
        }
    }
}

class OverlayStyleTest : public ::testing::Test {
protected:
    // The card is built on its own and owned by the caller, never put into the overlay. In
    // `ExpectColours(*Card(), ...)` the temporary lives until that whole statement ends, which is
    // long enough for the check.
    std::unique_ptr<Node> Card() { return SponsoredCard::Build({"", "Title", "Body"}, 5.0, {}); }
    Node& Sheet()
    {
        sheet.Share("Velkaro", "Play with me");
        return *theEngine.Overlay().FindChild(InGameShareSheet::NodeName);
    }
    std::vector<Expected> SheetParts(const OverlayStyle& look) const
    {
        return {{"", Part::Shape, look.Scrim},
                {"Panel", Part::Shape, look.Card},
                {"Panel/Title", Part::Text, look.Ink},
                {"Panel/Text", Part::Text, look.InkSoft},
                {"Panel/BtnCopy", Part::Shape, look.Primary},
                {"Panel/BtnCopy/Label", Part::Text, look.OnColour},
                {"Panel/BtnClose", Part::Shape, look.Quiet},
                {"Panel/BtnClose/Label", Part::Text, look.OnColour}};
    }
    // The close button here is Ink, where the share sheet's is Quiet; Sponsored and Countdown each
    // have a row for the text and one for the pill.
    std::vector<Expected> CardParts(const OverlayStyle& look) const
    {
        return {{"", Part::Shape, look.Scrim},
                {"Panel", Part::Shape, look.Card},
                {"Panel/Sponsored", Part::Text, look.InkSoft},
                {"Panel/Sponsored", Part::Pill, look.CardShade},
                {"Panel/Countdown", Part::Text, look.OnColour},
                {"Panel/Countdown", Part::Pill, look.Quiet},
                {"Panel/BtnClose", Part::Shape, look.Ink},
                {"Panel/Title", Part::Text, look.Ink},
                {"Panel/Body", Part::Text, look.InkSoft},
                {"Panel/Footer", Part::Text, look.InkSoft},
                {"Panel/BtnContinue", Part::Shape, look.Primary},
                {"Panel/BtnContinue/Label", Part::Text, look.OnColour}};
    }

    // Members are destroyed in reverse order, so the platform must stay declared before the engine
    // built on it.
    HeadlessPlatform platform{std::filesystem::temp_directory_path()};
    Engine theEngine{platform};
    InGameShareSheet sheet{[](const std::string&) { return true; }};
};

TEST_F(OverlayStyleTest, TheShareSheetAndTheSponsoredCardUseTheHandedStyle)
{
    const OverlayStyle look = DistinctStyle();
    // The style is set before either overlay is built, so both are made with it in place.
    theEngine.SetOverlayStyle(look);
    ExpectColours(Sheet(), SheetParts(look));
    ExpectColours(*Card(), CardParts(look));
}

TEST_F(OverlayStyleTest, WithoutAHandedStyleTheyUseTheDefaults)
{
    const OverlayStyle defaults;
    // If the defaults equalled the distinct style, this test could not tell an unset style from
    // the one the other test hands over.
    ASSERT_NE(defaults, DistinctStyle());
    ExpectColours(Sheet(), SheetParts(defaults));
    ExpectColours(*Card(), CardParts(defaults));
}

}  // namespace
