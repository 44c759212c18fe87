// The help screen and its two-page tutorial: page 1 shows how a level is played, page 2 what
// each helper button does, with the real icons and prices.
#include "gameplay/GamePlayHandler.h"
#include "platform/Text.h"
#include "scene/Assets.h"
#include "scene/Screens.h"
#include "scene/Widgets.h"
#include "screens/HowToPlay.h"
#include "state/Globals.h"

namespace velkaro::scene {

namespace {

// A row of letter tiles drawn as the game draws them.
void TileRow(Node& parent, const char* name, float y, const char* letters, bool filled)
{
    Node& row = Add(parent, name, anchor::Top, {0, y, 760, 110});
    row.Add<engine::Accessible>();  // read as one: "L, E, M, A, C"
    const int n = static_cast<int>(std::char_traits<char>::length(letters));
    // Centres the row on x = 0 whatever the word's length. For five letters, first is -(4 * 118) /
    // 2 = -236, so the tiles sit at -236, -118, 0, 118 and 236, each 100 wide with an 18 gap. Six
    // letters take 690 of the 760 row; seven would need 808 and spill out of it.
    const float step = 118.0f, first = -(n - 1) * step / 2;
    for (int i = 0; i < n; ++i) {
        Node& tile = Add(row, std::string("Tile") + std::to_string(i), anchor::Center, {first + i * step, 0, 100, 100});
        Panel(tile, filled ? style::SlotFilled : style::PaperShade, style::TileRadius, 3, style::SlotEmptyOutline);
        Label(AddFill(tile, "Letter"), std::string(1, letters[i]), style::TileSize, style::Ink, true);
    }
}

// The number serves as both the badge text and the end of the node's name, so it should differ for
// each step on a card. The y is measured from the card's top, and more negative is lower.
void Step(Node& card, int number, float y, std::string text)
{
    Node& row = Add(card, "Step" + std::to_string(number), anchor::Top, {0, y, 840, 110});
    row.Add<engine::Accessible>();  // "1, Find the word ..."
    Node& badge = Add(row, "Number", anchor::Left, {0, 0, 76, 76});
    Disc(badge, style::Secondary);
    Label(AddFill(badge, "Text"), std::to_string(number), style::BodySize, style::OnDark, true);
    Node& line = Add(row, "Text", anchor::Left, {100, 0, 740, 110});
    Label(line, std::move(text), style::BodySize, style::Ink, false, engine::HAlign::Left);
}

// The cost comes in as text because it is used twice: compared with "1" to pick the spoken suffix,
// then shown as the amount. It is moved into the label at the very end, so anything else that
// reads it has to stay above that line.
void Helper(Node& card, const char* name, float y, const char* icon, std::string title, std::string text,
            std::string cost)
{
    Node& row = Add(card, name, anchor::Top, {0, y, 860, 150});
    // "Clue, Shows a hint about the word., 5 coins"; "..., 1 coin"
    row.Add<engine::Accessible>().Suffix = cost == "1" ? " coin" : " coins";
    Node& button = Add(row, "Icon", anchor::Left, {0, 0, 124, 124});
    Panel(button, style::Secondary, 34);
    Picture(AddFill(button, "Glyph", 26), icon);
    // Both texts start at 148, which is 24 past the 124 wide icon. The body ends at 708 and the
    // price pill starts at 860 - 130 = 730, so a wider body would run under the price.
    Node& heading = Add(row, "Title", anchor::TopLeft, {148, -12, 520, 60});
    Label(heading, std::move(title), style::BodySize, style::Ink, true, engine::HAlign::Left);
    Node& body = Add(row, "Text", anchor::BottomLeft, {148, 10, 560, 70});
    Label(body, std::move(text), style::SmallSize, style::InkSoft, false, engine::HAlign::Left);
    Node& price = Add(row, "Cost", anchor::Right, {0, 0, 130, 56});
    Panel(price, style::PaperShade, 28);
    Picture(Add(price, "Coin", anchor::Left, {10, 0, 38, 38}), assets::IconCoin);
    Label(Add(price, "Amount", anchor::Left, {54, 0, 68, 56}), std::move(cost), style::SmallSize, style::Ink, true);
}

}  // namespace

// Both pages are built at once under one screen, and the tutorial component is given pointers to
// them at the end. The button handlers capture that component by reference, so it must stay on the
// screen for as long as the buttons do.
Node& BuildHelpScreen(Node& world, SceneContext&, Node& buttonsNode)
{
    Node& screen = Screen(world, "SceneHelp");
    auto& tutorial = screen.Add<HowToPlay>();
    tutorial.ButtonsController = &buttonsNode;
    tutorial.SceneHowToPlay = &screen;
    BackButton(screen, [&tutorial] { tutorial.CloseTutorial(); });

    // Page 1: how to play.
    Node& intro = AddFill(screen, "GameIntroScreen");
    ScreenTitle(intro, "How to play", 40);
    Node& card = Add(intro, "Card", anchor::Top, {0, -190, 980, 1380});
    Panel(card, style::Paper, 48);
    Node& shuffled = Add(card, "ShuffledCaption", anchor::Top, {0, -40, 700, 50});
    Label(shuffled, "The letters, shuffled", style::SmallSize, style::InkSoft);
    // These letters must remain an anagram of the answer row below, and the clue caption must fit
    // that answer. Change all three together.
    TileRow(card, "Shuffled", -100, "LEMAC", false);
    // The back arrow turned to point down, about its own middle (turned about its top edge it
    // would swing aside and into the row above), halfway between the two rows of tiles.
    Node& arrow = Add(card, "Arrow", anchor::Top, {0, -295, 90, 90});
    // With the pivot in the middle, y = -295 places the arrow's centre, not its top. The upper
    // tiles end at -205 and the lower ones begin at -385, and -295 is midway.
    arrow.Rect.Pivot = anchor::Center;
    arrow.Rect.Rotation = 90.0f;
    Picture(arrow, assets::IconBack, style::Secondary);
    TileRow(card, "Answer", -380, "CAMEL", true);
    Node& clue = Add(card, "ClueCaption", anchor::Top, {0, -504, 700, 50});
    Label(clue, "Clue: Desert animal", style::SmallSize, style::InkSoft);
    // Steps are 130 apart and 110 high, leaving gaps of 20. The last one ends at -1090, 40 above
    // the coins panel, so a fifth step would need the panel moved down.
    Step(card, 1, -590, "Find the word hidden in the shuffled letters.");
    Step(card, 2, -720, "Type it, or tap the keys below the puzzle.");
    Step(card, 3, -850, "Tap a letter in your answer to take it out.");
    Step(card, 4, -980, "Fill every slot with the right letter to win.");
    Node& coins = Add(card, "Coins", anchor::Top, {0, -1130, 880, 120});
    Panel(coins, style::PaperShade, 36);
    Picture(Add(coins, "Coin", anchor::Left, {24, 0, 72, 72}), assets::IconCoin);
    // The ordinal is made from the game's own BonusPeriod, so this sentence follows the rule if
    // the constant changes. The milestones and the daily gift are plain text and do not.
    Label(Add(coins, "Text", anchor::Left, {120, 0, 740, 120}),
          engine::Concat("Earn coins on every ", Ordinal(GamePlayHandler::BonusPeriod),
                         " level, at milestones and with the daily gift."),
          style::SmallSize, style::Ink, false, engine::HAlign::Left);
    Node& next = TextButton(intro, "BtnNext", anchor::Bottom, {0, 80, 560, 150}, style::Accent, style::OnDark, "Next",
                            nullptr, [&tutorial] { tutorial.ShowButtonsIntroScreen(); });
    // Each page marks its own default button, this one to go on and the one on page 2 to close.
    next.Get<engine::Button>()->IsDefault = true;

    // Page 2: what each helper button does.
    Node& helpers = AddFill(screen, "ButtonsIntroScreen");
    // Both pages fill the same screen, so page 2 starts inactive and page 1 is the one seen first.
    helpers.SetActive(false);
    ScreenTitle(helpers, "Your helpers", 40);
    Node& list = Add(helpers, "Card", anchor::Top, {0, -190, 980, 1380});
    Panel(list, style::Paper, 48);
    using std::to_string;
    // Prices are read from the constants, not typed in, so the help cannot drift from them. Rows
    // are 150 high and 190 apart; the fifth ends at -970, leaving 70 before the video panel.
    Helper(list, "Clue", -60, assets::IconClue, "Clue", "Shows a hint about the word.",
           to_string(Globals::CoinsForHint));
    Helper(list, "Reveal", -250, assets::IconReveal, "Reveal",
           engine::Concat("Places one right letter, up to ", Globals::NumRevealsAllowed, " a level."),
           to_string(Globals::CoinsForReveal));
    // The shuffle price comes from GamePlayHandler, while the other four come from Globals.
    Helper(list, "Shuffle", -440, assets::IconShuffle, "Shuffle", "Mixes the shown letters again.",
           to_string(GamePlayHandler::CoinsForShuffle));
    Helper(list, "Skip", -630, assets::IconSkip, "Skip", "Moves on to the next level.",
           to_string(Globals::CoinsForSkip));
    Helper(list, "Solve", -820, assets::IconSolve, "Solve", "Fills in the whole word.",
           to_string(Globals::CoinsForSolve));
    // Which helpers a video can pay for is written out by hand here, so this sentence must be
    // edited if that choice changes.
    Node& video = Add(list, "Video", anchor::Top, {0, -1040, 880, 140});
    Panel(video, style::PaperShade, 36);
    Picture(Add(video, "Icon", anchor::Left, {24, 0, 84, 84}), assets::IconVideo, style::Secondary);
    Label(Add(video, "Text", anchor::Left, {130, 0, 730, 140}),
          "Clue and skip can also be paid for by watching a short video.", style::SmallSize, style::Ink, false,
          engine::HAlign::Left);
    Node& done = TextButton(helpers, "BtnClose", anchor::Bottom, {0, 80, 560, 150}, style::Accent, style::OnDark,
                            "Let's play", nullptr, [&tutorial] { tutorial.CloseTutorial(); });
    done.Get<engine::Button>()->IsDefault = true;

    // Set last because the pages must exist first. Calling into the tutorial earlier in this
    // function would find these two pointers not yet filled in.
    tutorial.GameIntroScreen = &intro;
    tutorial.ButtonsIntroScreen = &helpers;
    return screen;
}

}  // namespace velkaro::scene
