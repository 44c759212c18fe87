// The ending, once every level is solved.
#include "platform/Text.h"
#include "scene/Assets.h"
#include "scene/Screens.h"
#include "scene/Widgets.h"
#include "screens/AutoRotate.h"
#include "screens/ButtonsController.h"
#include "state/Globals.h"

namespace velkaro::scene {

Node& BuildAllLevelsCompletedScreen(Node& world, SceneContext& c)
{
    ButtonsController& buttons = *c.Buttons;
    Node& screen = Screen(world, "SceneAllLevelsCompleted");
    // The controller is captured by reference and must outlive the screen.
    BackButton(screen, [&buttons] { buttons.ShowMenu(); });
    Node& card = Add(screen, "Card", anchor::Top, {0, -200, 960, 1300});
    Panel(card, style::Paper, 56);
    // With its pivot at the middle, -340 places the burst's centre. The trophy starts at 120 and
    // is 440 high, so its centre is 120 + 220 = 340 as well; move or resize one and the other must
    // follow. The burst then spans 20 to 660 and stays clear of the title at 700.
    Node& burst = Add(card, "Burst", anchor::Top, {0, -340, 640, 640});
    burst.Rect.Pivot = anchor::Center;  // it turns about its middle (the trophy's), not about its top edge
    Picture(burst, assets::PictureStarBurst);
    burst.Add<AutoRotate>().speed = 12.0f;
    // Added after the burst so that it is drawn in front of it.
    Picture(Add(card, "Trophy", anchor::Top, {0, -120, 440, 440}), assets::PictureTrophy);
    Label(Add(card, "Title", anchor::Top, {0, -700, 880, 120}), "Congratulations!", style::TitleSize, style::Ink, true);
    Label(Add(card, "Text", anchor::Top, {0, -850, 820, 200}),
          engine::Concat("You have solved every one of the ", Globals::NumTotalLevels,
                         " puzzles. Thank you for playing Velkaro!"),
          style::BodySize, style::InkSoft);
    Node& menu = TextButton(screen, "BtnMenu", anchor::Bottom, {0, 140, 620, 160}, style::Accent, style::OnDark,
                            "Back to menu", nullptr, [&buttons] { buttons.ShowMenu(); });
    // Enter presses this button, the same way out as the back button.
    menu.Get<engine::Button>()->IsDefault = true;
    return screen;
}

}  // namespace velkaro::scene
