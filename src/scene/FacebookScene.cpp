// The community screen: where players can follow the game for news.
#include "scene/Assets.h"
#include "scene/Screens.h"
#include "scene/Widgets.h"
#include "screens/ButtonsController.h"

namespace velkaro::scene {

Node& BuildFacebookScreen(Node& world, SceneContext& c)
{
    ButtonsController& buttons = *c.Buttons;
    Node& screen = Screen(world, "SceneFacebook");
    BackButton(screen, [&buttons] { buttons.ShowMenu(); });
    ScreenTitle(screen, "Community", 40);
    // Measured down the card, the badge ends at 350, the title spans 400 to 500 and the text 530
    // to 730. The handle hangs from the bottom edge instead: 90 up and 80 high in a card of 1000
    // puts it at 830 to 910.
    Node& card = Add(screen, "Card", anchor::Top, {0, -260, 960, 1000});
    Panel(card, style::Paper, 56);
    Node& badge = Add(card, "Badge", anchor::Top, {0, -70, 280, 280});
    // The disc belongs to the badge and the icon to its child, which is drawn over it.
    Disc(badge, style::Secondary);
    Picture(AddFill(badge, "Icon", 60), assets::IconCommunity);
    Label(Add(card, "Title", anchor::Top, {0, -400, 860, 100}), "Join the puzzlers", style::BigNumberSize, style::Ink,
          true);
    Label(Add(card, "Text", anchor::Top, {0, -530, 820, 200}),
          "Follow Velkaro for new word packs, tips for tricky levels and news from the makers.", style::BodySize,
          style::InkSoft);
    Label(Add(card, "Handle", anchor::Bottom, {0, 90, 700, 80}), "@velkaro.puzzles", style::BodySize, style::Secondary,
          true);
    Node& back = TextButton(screen, "BtnDone", anchor::Bottom, {0, 120, 560, 150}, style::Secondary, style::OnDark,
                            "Back", assets::IconBack, [&buttons] { buttons.ShowMenu(); });
    // Enter presses this one; the back button added above leads to the menu too.
    back.Get<engine::Button>()->IsDefault = true;
    return screen;
}

}  // namespace velkaro::scene
