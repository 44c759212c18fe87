// The spelling choice, shown before the first level: American or British, each with the words
// it changes, so a player knows what the choice means.
#include "scene/Assets.h"
#include "scene/Screens.h"
#include "scene/Widgets.h"
#include "screens/ButtonsController.h"

namespace velkaro::scene {

namespace {

// The examples parameter is really a plain pointer, so the compiler does not check its length. The
// loop below always reads three entries, and a shorter array would be read past its end.
Node& Choice(Node& screen, const char* name, float x, std::string title, const char* examples[3],
             std::function<void()> action)
{
    // At x = -250 and 250, cards 460 wide span -480 to -20 and 20 to 480. That leaves 40 between
    // them and lines their outer edges up with the 960 wide intro panel.
    Node& card = Add(screen, name, anchor::Top, {x, -720, 460, 640});
    Panel(card, style::Paper, 48, 6, style::SecondaryLight);
    // The whole card takes the tap; the "Choose" pill below is only drawn and has no action of its
    // own.
    OnTap(card, std::move(action));
    Node& heading = Add(card, "Heading", anchor::Top, {0, -40, 420, 90});
    Label(heading, std::move(title), style::BigNumberSize, style::Ink, true);
    for (int i = 0; i < 3; ++i) {
        // The words start at -150, -254 and -358, each 84 high with a gap of 20. The last ends at
        // -442, and the pill begins at -508.
        Node& word = Add(card, "Example" + std::to_string(i + 1), anchor::Top,
                         {0, -150.0f - static_cast<float>(i) * 104, 340, 84});
        Panel(word, style::PaperShade, 42);
        Label(AddFill(word, "Text"), examples[i], style::BodySize, style::Secondary, true);
    }
    Node& pick = Add(card, "Pick", anchor::Bottom, {0, 36, 360, 96});
    Panel(pick, style::Accent, 48);
    Label(AddFill(pick, "Text"), "Choose", style::BodySize, style::OnDark, true);
    pick.Add<engine::Accessible>().Hidden = true;  // read "American, color, center, honor": the card is the choice
    return card;
}

}  // namespace

Node& BuildSelectLanguageScreen(Node& world, SceneContext& c)
{
    // Buttons must already be set in the context, as it is dereferenced straight away. The
    // handlers keep a reference to the controller itself, so it has to outlive this screen.
    ButtonsController& buttons = *c.Buttons;
    Node& screen = Screen(world, "SceneSelectLanguage");
    BackButton(screen, [&buttons] { buttons.ShowMenu(); });
    ScreenTitle(screen, "Your spelling", 40);

    Node& intro = Add(screen, "Intro", anchor::Top, {0, -220, 960, 420});
    Panel(intro, style::Paper, 48);
    Node& picture = Add(intro, "Picture", anchor::Top, {0, -30, 540, 162});
    Picture(picture, assets::PictureLogo);
    Node& text = Add(intro, "Text", anchor::Top, {0, -210, 880, 170});
    Label(text, "A few words are spelt differently in American and British English. Which do you write?",
          style::BodySize, style::Ink);

    // Both lists give the same words in the same order, so the two cards can be compared row by
    // row.
    const char* american[3] = {"color", "center", "honor"};
    const char* british[3] = {"colour", "centre", "honour"};
    Node& us = Choice(screen, "BtnAmerican", -250, "American", american, [&buttons] { buttons.SetLanguageAmerican(); });
    us.Get<engine::Button>()->IsDefault = true;
    Choice(screen, "BtnBritish", 250, "British", british, [&buttons] { buttons.SetLanguageBritish(); });

    Node& note = Add(screen, "Note", anchor::Top, {0, -1430, 900, 70});
    auto& label = Label(note, "You can play every level either way.", style::SmallSize, style::InkSoft);
    label.PillColor = style::Paper;
    label.PillRadius = 35;
    return screen;
}

}  // namespace velkaro::scene
