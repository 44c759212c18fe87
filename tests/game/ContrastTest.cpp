// Every label of every screen must read at 4.5 : 1 or better against what it stands on, in the
// light and in the dark theme. A label stands on its own pill, on the nearest solid shape
// under it (a panel, a tile, a button: shapes drawn before it that cover it), or, when nothing is behind it, on the
// themed background, which only a dark outline makes safe in both themes.
#include <cmath>
#include <functional>

#include "game/GameplayFixture.h"
#include "platform/OverlayStyle.h"
#include "scene/Style.h"

namespace velkaro::testing {
namespace {

using engine::Color;
using engine::Image;
using engine::ImageShape;
using engine::Node;
using engine::TextLabel;

double Channel(float c)
{
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
double Luminance(Color c)
{
    return 0.2126 * Channel(c.R) + 0.7152 * Channel(c.G) + 0.0722 * Channel(c.B);
}
double Contrast(Color a, Color b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
Color Over(Color top, Color under)  // top drawn with its alpha over an opaque colour
{
    return {top.R * top.A + under.R * (1 - top.A), top.G * top.A + under.G * (1 - top.A),
            top.B * top.A + under.B * (1 - top.A), 1};
}
Color Multiply(Color a, Color b)
{
    return {a.R * b.R, a.G * b.G, a.B * b.B, 1};
}

// The background picture's lightest and darkest tones, times the theme's tint.
std::vector<Color> BackgroundTones(bool dark)
{
    const Color tint = dark ? style::DarkThemeTint : style::LightThemeTint;
    return {Multiply(Color::FromRGBA8(255, 244, 230), tint), Multiply(Color::FromRGBA8(241, 230, 255), tint)};
}

// The solid shapes drawn before `label` on its screen whose rect covers the label's middle, in
// drawing order. Switched-off subtrees are not drawn, unless the label is inside one.
void ShapesBefore(const Node& node, const Node& label, engine::Vec2 at, std::vector<const Image*>& out, bool& reached)
{
    if (reached) return;
    if (&node == &label) {
        reached = true;
        return;
    }
    if (!node.ActiveSelf() && !label.IsDescendantOf(node)) return;
    if (const Image* img = node.Get<Image>();
        img && img->Enabled && img->Shape != ImageShape::Picture && img->Tint.A > 0.0f && node.ContainsCanvasPoint(at))
        out.push_back(img);
    for (const auto& child : node.Children()) ShapesBefore(*child, label, at, out, reached);
}

// What a label stands on, as the colours it can be seen against.
std::vector<Color> Behind(const Node& world, const Node& node, const TextLabel& label, bool dark)
{
    if (label.PillColor.A >= 0.99f) return {label.PillColor};
    std::vector<Color> under = BackgroundTones(dark);
    const Node* screen = &node;
    while (screen->Parent() && screen->Parent() != &world) screen = screen->Parent();
    std::vector<const Image*> shapes;
    bool reached = false;
    ShapesBefore(*screen, node, node.CanvasCenter(), shapes, reached);
    for (const Image* shape : shapes)
        for (Color& c : under) c = Over(shape->Tint, c);
    return under;
}

TEST_F(GameplayTest, EveryLabelReadsAgainstWhatItStandsOnInBothThemes)
{
    LaunchAt(1);
    std::vector<std::string> failures;
    int checked = 0;
    std::function<void(const Node&, const std::string&)> walk = [&](const Node& node, const std::string& path) {
        const std::string here = path.empty() ? node.Name : path + "/" + node.Name;
        if (const TextLabel* label = node.Get<TextLabel>()) {
            for (bool dark : {false, true}) {
                // An outline of at least 2 units gives the text its own backdrop.
                const bool outlined = label->OutlineWidth >= 2.0f && label->OutlineColor.A >= 0.99f;
                const std::vector<Color> behind =
                    outlined ? std::vector<Color>{label->OutlineColor} : Behind(game.N("World"), node, *label, dark);
                for (Color b : behind) {
                    const double ratio = Contrast(label->TextColor, b);
                    ++checked;
                    if (ratio < 4.5)
                        failures.push_back(here + (dark ? " (dark)" : " (light)") + ": " + std::to_string(ratio));
                }
            }
        }
        for (const auto& child : node.Children()) walk(*child, here);
    };
    walk(game.N("World"), "");
    EXPECT_GT(checked, 200);
    EXPECT_THAT(failures, ::testing::IsEmpty());
}

// The platform's overlays (share sheet, sponsored card) are drawn in the palette the scene hands
// over as it loads; every text of theirs reads on what it stands on, as do the plain defaults
// they fall back to without a scene.
TEST_F(GameplayTest, TheOverlaysUseTheGamesPaletteAndTheirTextsRead)
{
    LaunchAt(1);
    const engine::OverlayStyle& handed = game.Engine().GetOverlayStyle();
    EXPECT_EQ(handed, style::Overlays);
    for (const engine::OverlayStyle& look : {handed, engine::OverlayStyle{}}) {
        const struct {
            const char* What;
            Color Text, On;
        } pairs[] = {
            {"title on the card", look.Ink, look.Card},         {"body on the card", look.InkSoft, look.Card},
            {"pill on the card", look.InkSoft, look.CardShade}, {"main action", look.OnColour, look.Primary},
            {"other actions", look.OnColour, look.Quiet},
        };
        for (const auto& pair : pairs) EXPECT_GE(Contrast(pair.Text, pair.On), 4.5) << pair.What;
    }
}

}  // namespace
}  // namespace velkaro::testing
