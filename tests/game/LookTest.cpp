// What a player judges at a glance: pictures in their own colours, the tutorial's arrow between
// its rows, the shop's button clear of its text. Measured on the canvas (layout units, y up), as
// the scene draws them, turns and all.
#include <algorithm>
#include <cmath>
#include <functional>

#include "game/GameplayFixture.h"

namespace velkaro::testing {
namespace {

using engine::Node;

struct Box {
    float Left, Bottom, Right, Top;
    float MidX() const { return (Left + Right) / 2; }
    float MidY() const { return (Bottom + Top) / 2; }
};

// The node's rect on the canvas: the bounds of its four corners, after every turn and scale.
Box CanvasBox(const Node& node)
{
    const engine::Affine toCanvas = node.LocalToCanvas();
    const engine::Vec2 min = node.RectMin(), size = node.Rect.Size;
    Box box{1e9f, 1e9f, -1e9f, -1e9f};
    for (engine::Vec2 corner : {min, engine::Vec2{min.X + size.X, min.Y}, engine::Vec2{min.X, min.Y + size.Y},
                                engine::Vec2{min.X + size.X, min.Y + size.Y}}) {
        const engine::Vec2 p = toCanvas.Apply(corner);
        box = {std::min(box.Left, p.X), std::min(box.Bottom, p.Y), std::max(box.Right, p.X), std::max(box.Top, p.Y)};
    }
    return box;
}

class LookTest : public GameplayTest {
protected:
    void OpenShop()
    {
        game.Settings().SetInt("selectedLanguage", Globals::LangAmerican);
        game.Launch();
        game.Step();
        game.Tap("SceneMenu/BtnShop");
        game.Step();
    }
};

// The coin, the gift, the star, the check and every picture under pictures/ are drawn in their
// own colours: a tint (meant for the white icons) multiplies them into mud, as it once did to
// the shop's star, check and gift.
TEST_F(LookTest, PicturesInTheirOwnColoursAreNeverTintedOnAnyScreen)
{
    LaunchAt(1);
    const auto ownColours = [](const std::string& asset) {
        return asset.starts_with("pictures/") || asset == "icons/coin.svg" || asset == "icons/gift.svg" ||
               asset == "icons/star.svg" || asset == "icons/check.svg";
    };
    std::vector<std::string> tinted;
    int seen = 0;
    std::function<void(const Node&, const std::string&)> walk = [&](const Node& node, const std::string& path) {
        const std::string here = path + "/" + node.Name;
        if (const engine::Image* image = node.Get<engine::Image>(); image && ownColours(image->Sprite.Asset)) {
            ++seen;
            const engine::Color t = image->Tint;
            if (t.R < 1.0f || t.G < 1.0f || t.B < 1.0f) tinted.push_back(here + " (" + image->Sprite.Asset + ")");
        }
        for (const auto& child : node.Children()) walk(*child, here);
    };
    walk(game.N("World"), "");
    EXPECT_GT(seen, 10) << "the walk found the scene's pictures";
    EXPECT_THAT(tinted, ::testing::IsEmpty());
}

// The arrow from the shuffled letters to the answer points down from the middle of the card,
// halfway between the two rows of tiles, clear of both.
TEST_F(LookTest, TheTutorialsArrowIsCentredBetweenItsRowsOfTiles)
{
    game.Launch();
    game.Step();
    game.Tap("SceneMenu/BtnHelp");
    game.Step();
    const std::string card = "SceneHelp/GameIntroScreen/Card";
    const Box arrow = CanvasBox(game.N(card + "/Arrow"));
    const Box above = CanvasBox(game.N(card + "/Shuffled/Tile2"));
    const Box below = CanvasBox(game.N(card + "/Answer/Tile2"));
    EXPECT_NEAR(arrow.MidX(), CanvasBox(game.N(card)).MidX(), 0.5f);
    EXPECT_NEAR(arrow.MidY(), (above.Bottom + below.Top) / 2, 0.5f);
    EXPECT_GE(above.Bottom - arrow.Top, 30.0f) << "room under the shuffled letters";
    EXPECT_GE(arrow.Bottom - below.Top, 30.0f) << "room over the answer";
}

// The shop's video button stands as clear of the words above it as an offer popup's choice does.
TEST_F(LookTest, TheShopsWatchButtonIsClearOfItsTextAsAPopupsChoiceIs)
{
    OpenShop();
    const std::string section =
        game.Active("SceneShop/AndroidSection") ? "SceneShop/AndroidSection" : "SceneShop/IosSection";
    const float shopGap = CanvasBox(game.N(section + "/Text")).Bottom - CanvasBox(game.N(section + "/BtnWatch")).Top;
    const Node& offer = game.N("SceneGamePlay/PopupHint/Card");
    const float offerGap = CanvasBox(*offer.FindChild("Body")).Bottom -
                           CanvasBox(*offer.FindChild("ContainerContinueForVideo")->FindChild("BtnVideo")).Top;
    EXPECT_GE(shopGap, offerGap);
    EXPECT_GE(shopGap, 40.0f);
}

}  // namespace
}  // namespace velkaro::testing
