// Switching screens and the menu's actions: the gameplay route, the language choice and the
// tutorial's routing, sharing and rating, the side menu, screen visits, and the keyboard.
#include "game/GameplayFixture.h"
#include "rewards/ShowTotalCoins.h"
#include "screens/ButtonsController.h"
#include "screens/SidebarMenu.h"
#include "screens/SoundManager.h"

namespace velkaro::testing {
namespace {

namespace Key = engine::Key;

// ActiveScreen looks at these paths alone, so a new screen has to be added here or it reads as an
// empty string.
const char* Screens[] = {"SceneMenu",     "SceneShop",           "SceneGamePlay",
                         "SceneHelp",     "SceneSelectLanguage", "SceneAllLevelsCompleted",
                         "SceneFacebook", "SceneDailyGift"};

class ScreensTest : public GameplayTest {
protected:
    // With LangNotSelected the language key is not written at all, which leaves the store as a new
    // player's. Both settings go in before the launch.
    void Start(int level = 1, int language = Globals::LangNotSelected)
    {
        game.Settings().SetInt("currentLevel", level);
        if (language != Globals::LangNotSelected) game.Settings().SetInt("selectedLanguage", language);
        game.Launch();
        game.Step();
    }
    // The one active screen, or a list of them when the switch left more than one.
    std::string ActiveScreen()
    {
        // Two active screens come out joined, as in "SceneMenu+SceneShop". Comparing the result
        // with one name therefore proves both that this screen is up and that the others are down.
        std::string active;
        for (const char* s : Screens)
            if (game.Active(s)) active += (active.empty() ? "" : "+") + std::string(s);
        return active;
    }
    ButtonsController& Buttons() { return *game.N("Systems").Get<ButtonsController>(); }
    std::vector<std::string> Visits()
    {
        std::vector<std::string> out;
        // The screen's name is the event's first parameter and must be a string; otherwise at() or
        // std::get throws and the test fails.
        for (const auto& e : game.Platform().RecordedAnalytics().EventsNamed("screen_visit"))
            out.push_back(std::get<std::string>(e.Parameters.at(0).Value));
        return out;
    }
};

struct Route {
    int Level;
    int Language;
    const char* Screen;
    // GoogleTest finds this friend through the argument's type and uses it to name the route in a
    // failure, where it would otherwise print raw bytes.
    friend void PrintTo(const Route& r, std::ostream* os) { *os << "level " << r.Level << ", language " << r.Language; }
};

class GameplayRoute : public ScreensTest, public ::testing::WithParamInterface<Route> {};

// Each route starts on the menu and takes the same single tap, so the level and language stored
// beforehand are what decides the destination.
TEST_P(GameplayRoute, LeadsWhereThePlayerStands)
{
    Start(GetParam().Level, GetParam().Language);
    EXPECT_EQ(ActiveScreen(), "SceneMenu");
    game.Tap("SceneMenu/BtnPlay");
    EXPECT_EQ(ActiveScreen(), GetParam().Screen);
}

// Level 140 is still played and 141 leads to the ending. The pair 141 with language 0 shows that
// the ending wins over the language choice, while 12 with 0 shows that an unfinished game asks for
// the language first.
INSTANTIATE_TEST_SUITE_P(Screens, GameplayRoute,
                         ::testing::Values(Route{140, 1, "SceneGamePlay"}, Route{141, 1, "SceneAllLevelsCompleted"},
                                           Route{141, 0, "SceneAllLevelsCompleted"},
                                           Route{12, 0, "SceneSelectLanguage"}, Route{12, 3, "SceneGamePlay"},
                                           Route{1, 2, "SceneGamePlay"}));

TEST_F(ScreensTest, ANewPlayerGoesFromPlayThroughSpellingAndTutorialIntoLevelOne)
{
    Start();
    game.Tap("SceneMenu/BtnPlay");
    game.Tap("SceneSelectLanguage/BtnBritish");
    EXPECT_EQ(ActiveScreen(), "SceneHelp");
    EXPECT_EQ(game.Settings().GetInt("selectedLanguage", 0), Globals::LangBritish);
    EXPECT_TRUE(game.Active("SceneHelp/GameIntroScreen"));
    EXPECT_FALSE(game.Active("SceneHelp/ButtonsIntroScreen"));
    game.Tap("SceneHelp/GameIntroScreen/BtnNext");
    EXPECT_TRUE(game.Active("SceneHelp/ButtonsIntroScreen"));
    game.Tap("SceneHelp/ButtonsIntroScreen/BtnClose");
    EXPECT_EQ(ActiveScreen(), "SceneGamePlay");
    game.StepFrames(3);
    EXPECT_EQ(Answer(), "CAMEL");
    // Of the screens passed on the way, the tutorial alone reports a visit; the menu, the language
    // choice and the level add nothing.
    EXPECT_THAT(Visits(), ::testing::ElementsAre("help"));
}

TEST_F(ScreensTest, TheLanguageChoiceIsStoredWithoutASaveAndClicksTwice)
{
    Start();
    Buttons().ShowGamePlay();
    // Read after the language screen is up, so saves made during the launch do not count. The
    // plays are cleared next for the same reason.
    const int saves = game.Settings().SaveCount();
    game.Platform().RecordedAudio().ClearPlays();
    game.Tap("SceneSelectLanguage/BtnAmerican");
    EXPECT_EQ(game.Settings().GetInt("selectedLanguage", 0), Globals::LangAmerican);
    // The new value can already be read, yet it is still unsaved and the save count below has not
    // moved: the choice lives in memory until something else saves.
    EXPECT_TRUE(game.Settings().HasUnsavedChanges());
    EXPECT_EQ(game.Settings().SaveCount(), saves);
    EXPECT_EQ(ClipPlays(SoundManager::Instance->ClickSound), 2);
    // The choice also sets where the tutorial leads when it closes, which the next test relies on.
    EXPECT_EQ(Globals::NextSceneForHelp, "game");
}

TEST_F(ScreensTest, TheTutorialReturnsToTheMenuUnlessALanguageWasChosenInThisRun)
{
    // This language is stored before the launch, so it does not count as a choice made in this run
    // and the tutorial goes back to the menu.
    Start(1, Globals::LangAmerican);
    game.Tap("SceneMenu/BtnHelp");
    game.Tap("SceneHelp/GameIntroScreen/BtnNext");
    game.Tap("SceneHelp/ButtonsIntroScreen/BtnClose");
    EXPECT_EQ(ActiveScreen(), "SceneMenu");

    // Calls the language button's action directly, since Play no longer shows the choice once a
    // language is stored.
    Buttons().SetLanguageBritish();
    EXPECT_EQ(ActiveScreen(), "SceneHelp");
    // Leaves the tutorial without closing it, so the destination set by the choice is still in
    // place when it is opened again.
    Buttons().ShowMenu();
    game.Tap("SceneMenu/BtnHelp");  // opened from the menu, but a choice was made in this run
    game.Tap("SceneHelp/BtnBack");
    EXPECT_EQ(ActiveScreen(), "SceneGamePlay");
}

TEST_F(ScreensTest, ClosingTheTutorialOnPageTwoStartsItOnPageOneNextTime)
{
    Start(1, Globals::LangAmerican);
    game.Tap("SceneMenu/BtnHelp");
    game.Tap("SceneHelp/GameIntroScreen/BtnNext");
    // The tutorial's own back button puts it back on page one; the next test leaves by another
    // route and finds page two.
    game.Tap("SceneHelp/BtnBack");
    game.Tap("SceneMenu/BtnHelp");
    EXPECT_TRUE(game.Active("SceneHelp/GameIntroScreen"));
    EXPECT_FALSE(game.Active("SceneHelp/ButtonsIntroScreen"));
}

TEST_F(ScreensTest, LeavingHelpAnotherWayOnPageTwoKeepsPageTwo)
{
    Start(1, Globals::LangAmerican);
    game.Tap("SceneMenu/BtnHelp");
    game.Tap("SceneHelp/GameIntroScreen/BtnNext");
    // Switches screens directly and passes by the tutorial's close, so nothing resets the page
    // before it is shown again.
    Buttons().ShowShop();
    Buttons().ShowHelp();
    EXPECT_FALSE(game.Active("SceneHelp/GameIntroScreen"));
    EXPECT_TRUE(game.Active("SceneHelp/ButtonsIntroScreen"));
}

TEST_F(ScreensTest, ShowMenuOnTheMenuRunsItsHooksAgain)
{
    Start();
    game.StepFrames(2);
    Globals::SetTotalCoins(90);
    game.Step();  // the menu's counter starts counting towards 90
    auto* counter = game.N("SceneMenu/Coins").Get<ShowTotalCoins>();
    // Makes sure the count is still under way. If the counter had already arrived at 90, the last
    // check would pass whether or not the menu was reactivated.
    ASSERT_LT(counter->Shown(), 90);
    Buttons().ShowMenu();
    EXPECT_EQ(ActiveScreen(), "SceneMenu");
    EXPECT_EQ(counter->Shown(), 90) << "reactivated: the balance shows at once";
}

TEST_F(ScreensTest, EveryScreenSwitchLeavesExactlyOneScreenActive)
{
    Start(1, Globals::LangAmerican);
    // The switches run one after another, so each starts from the screen the last one left. With a
    // language stored, ShowGamePlay goes on to the level.
    for (auto show :
         {&ButtonsController::ShowShop, &ButtonsController::ShowHelp, &ButtonsController::ShowFacebook,
          &ButtonsController::ShowDailyGift, &ButtonsController::ShowGamePlay, &ButtonsController::ShowMenu}) {
        (Buttons().*show)();
        // The '+' appears when two or more screens are active, and an empty string means none is.
        // The two checks together leave exactly one.
        const std::string active = ActiveScreen();
        EXPECT_EQ(active.find('+'), std::string::npos) << active;
        EXPECT_FALSE(active.empty());
    }
}

TEST_F(ScreensTest, TheVisitsReportedAreShopHelpCommunityAndGift)
{
    Start(1, Globals::LangAmerican);
    game.Tap("SceneMenu/BtnShop");
    game.Tap("SceneShop/BtnBack");
    game.Tap("SceneMenu/BtnHelp");
    game.Tap("SceneHelp/BtnBack");
    game.Tap("SceneMenu/BtnFacebook");
    game.Tap("SceneFacebook/BtnBack");
    game.Tap("SceneMenu/BtnDailyGift");
    game.Tap("SceneDailyGift/BtnBack");
    // The level is opened last, and the menu was returned to four times before. Neither appears in
    // the list, so the expected order also shows which screens stay silent.
    game.Tap("SceneMenu/BtnPlay");
    EXPECT_THAT(Visits(), ::testing::ElementsAre("shop", "help", "facebook", "gift"));
}

TEST_F(ScreensTest, ShareSendsTheWebPageAndTheSentence)
{
    Start();
    struct Case {
        const char* Url;
        const char* Text;
    };
    // The second case has no address: the text then starts with the two line breaks, which are
    // kept.
    for (Case c :
         {Case{"https://velkaro.test/play", "https://velkaro.test/play\n\nInteresting Anagram game. You will like it!"},
          Case{"", "\n\nInteresting Anagram game. You will like it!"}}) {
        // Set while the game is running, so the address has to be read when the button is tapped
        // and not at launch.
        Globals::WebsiteUrl = c.Url;
        game.Tap("SceneMenu/BtnShare");
        const auto& shared = game.Platform().RecordedShares().Requests().back();
        EXPECT_EQ(shared.Title, "Velkaro Puzzles");
        EXPECT_EQ(shared.Text, c.Text);
    }
}

TEST_F(ScreensTest, RatingStoresTheFlagAndOpensTheStoreEveryTime)
{
    Start();
    game.Tap("SceneMenu/BtnRate");
    EXPECT_TRUE(Globals::HasRated());
    // The flag is already set by the first tap, yet the store must open again; hence the two equal
    // addresses below.
    game.Tap("SceneMenu/BtnRate");
    EXPECT_TRUE(Globals::HasRated());
    EXPECT_THAT(game.Platform().RecordedUrls().Opened(),
                ::testing::ElementsAre("market://details?id=com.ostrandel.anagram",
                                       "market://details?id=com.ostrandel.anagram"));
}

TEST_F(ScreensTest, TheDeveloperPageOpensItsConfiguredAddress)
{
    Start();
    // Changed after the launch, so the button has to look the address up at the moment it is
    // pressed.
    Globals::DeveloperPageUrl = "https://store.test/dev?id=42";
    game.Tap("SceneMenu/BtnDeveloper");
    EXPECT_THAT(game.Platform().RecordedUrls().Opened(), ::testing::ElementsAre("https://store.test/dev?id=42"));
}

// ---- the shop and its way back -----------------------------------------------------------------

// The level's coin balance opens the shop; each of the shop's ways back returns to the level with
// the letters typed as they were, and reports the visit as the menu's way in does.
TEST_F(ScreensTest, TheCoinsOnALevelOpenTheShopAndEveryWayBackReturnsToTheLevelAsItWas)
{
    // Each entry is one way of leaving the shop. All three run in turn on the same game, so the
    // typed letters have to outlast three round trips.
    const struct {
        const char* What;
        std::function<void()> Leave;
    } ways[] = {
        {"the back button", [&] { game.Tap("SceneShop/BtnBack"); }},
        {"the Back button at the bottom", [&] { game.Tap("SceneShop/BtnDone"); }},
        {"releasing Escape",
         [&] {
             game.TypeKey(Key::Escape);
             game.Step();
         }},
    };
    LaunchAt(12);
    Type("ZZ");
    // The expected slots: one for each letter of the answer, with the two typed letters first and
    // the rest empty. A five-letter answer gives Z, Z and three blanks.
    std::vector<std::string> typed(Answer().size(), "");
    typed[0] = typed[1] = "Z";
    for (const auto& way : ways) {
        SCOPED_TRACE(way.What);
        // Taken before the tap, so the check asks for exactly one new visit on each trip rather
        // than for a total.
        const size_t visits = Visits().size();
        game.Tap("SceneGamePlay/Coins");
        EXPECT_EQ(ActiveScreen(), "SceneShop");
        EXPECT_EQ(Visits().size(), visits + 1);
        EXPECT_EQ(Visits().back(), "shop");
        way.Leave();
        game.StepFrames(2);
        EXPECT_EQ(ActiveScreen(), "SceneGamePlay");
        EXPECT_EQ(Globals::CurrentLevel(), 12);
        EXPECT_EQ(SlotTexts(), typed);
    }
}

// Where the way back leads is decided by the visit at hand, not by an earlier one.
TEST_F(ScreensTest, TheShopOpenedFromTheMenuReturnsToTheMenuAfterAVisitFromALevel)
{
    LaunchAt(3);
    game.Tap("SceneGamePlay/Coins");
    game.Tap("SceneShop/BtnBack");
    // Stops here if the first way back went wrong, since what follows depends on having visited
    // the shop from a level.
    ASSERT_EQ(ActiveScreen(), "SceneGamePlay");
    // Leaves the level through the side menu, so the next visit to the shop really starts at the
    // menu.
    game.Tap("SceneGamePlay/BtnMenu");
    game.Tap("SceneGamePlay/Sidebar/Panel/ItemMenu");
    ASSERT_EQ(ActiveScreen(), "SceneMenu");
    game.Tap("SceneMenu/BtnShop");
    game.Tap("SceneShop/BtnBack");
    EXPECT_EQ(ActiveScreen(), "SceneMenu");

    // And the popup's own way in, which switches the screens itself, still returns to the level.
    game.Tap("SceneMenu/BtnPlay");
    game.StepFrames(2);
    // Without coins, Solve brings up the popup whose Yes button leads to the shop.
    game.Settings().SetInt("coins", 0);
    game.Tap("SceneGamePlay/AssistBar/BtnSolve");
    game.Tap("SceneGamePlay/Popup/Card/BtnYes");
    ASSERT_EQ(ActiveScreen(), "SceneShop");
    game.Tap("SceneShop/BtnBack");
    EXPECT_EQ(ActiveScreen(), "SceneGamePlay");
}

// The balance is a button like the others for the keyboard too: the second stop after the menu
// button, pressed by Enter.
TEST_F(ScreensTest, TheCoinsOnALevelAreReachedByTabAfterTheMenuButtonAndPressedByEnter)
{
    LaunchAt(3);
    // The key waits for the frame that follows, so each Tab is stepped before the focus is read.
    // The two stops are compared as the very button objects, not by name.
    game.TypeKey(Key::Tab);
    game.Step();
    EXPECT_EQ(game.Engine().FocusedButton(), game.N("SceneGamePlay/BtnMenu").Get<engine::Button>());
    game.TypeKey(Key::Tab);
    game.Step();
    EXPECT_EQ(game.Engine().FocusedButton(), game.N("SceneGamePlay/Coins").Get<engine::Button>());
    game.TypeKey(Key::Return);
    game.Step();
    EXPECT_EQ(ActiveScreen(), "SceneShop");
}

// ---- the side menu ---------------------------------------------------------------------------

TEST_F(ScreensTest, ThePendingCloseOfTheSideMenuIsNeverCancelled)
{
    LaunchAt(1);
    auto* menu = game.N("SceneGamePlay").Get<SidebarMenu>();
    menu->ShowSidebar();
    // Gives the side menu time to open before it is told to close.
    game.StepSeconds(0.5);
    menu->HideSidebar();
    EXPECT_EQ(game.N("SceneGamePlay/Sidebar").Get<engine::Animator>()->CurrentState(), "SidebarClose");
    game.StepSeconds(0.1);
    menu->ShowSidebar();  // already active: nothing runs, and the close still comes
    game.StepSeconds(0.1);
    EXPECT_TRUE(game.Active("SceneGamePlay/Sidebar"));
    game.StepSeconds(0.1);
    EXPECT_FALSE(game.Active("SceneGamePlay/Sidebar"));
}

TEST_F(ScreensTest, TheSideMenuLeadsToTheMenuAndTheGameplayScreenClosesItOnReturn)
{
    LaunchAt(1);
    Type("CA");
    game.Tap("SceneGamePlay/BtnMenu");
    ASSERT_TRUE(game.Active("SceneGamePlay/Sidebar"));
    // The level is left with the side menu still open, so coming back has to close it.
    game.Tap("SceneGamePlay/Sidebar/Panel/ItemMenu");
    EXPECT_EQ(ActiveScreen(), "SceneMenu");
    game.Tap("SceneMenu/BtnPlay");
    EXPECT_FALSE(game.Active("SceneGamePlay/Sidebar"));
    // "CA" was typed into a five-letter word, so the last three slots are still empty. Leaving for
    // the menu does not clear the letters.
    EXPECT_THAT(SlotTexts(), ::testing::ElementsAre("C", "A", "", "", ""));
}

TEST_F(ScreensTest, TheThemeSwitchTintsTheBackgroundEveryScreenShares)
{
    Start(1, Globals::LangAmerican);
    // One pointer is held across the screen switches, so the checks prove that the same image is
    // tinted from the menu and from the level.
    auto* background = game.N("Background").Get<engine::Image>();
    EXPECT_EQ(background->Tint.ToRGBA8(), (engine::Color::RGBA8{255, 255, 255, 255}));
    game.Tap("SceneMenu/BtnDarkTheme");
    EXPECT_EQ(background->Tint.ToRGBA8(), (engine::Color::RGBA8{77, 21, 73, 255}));
    // The menu offers the theme that is not in use: the light button takes the dark one's place
    // after the switch.
    EXPECT_TRUE(game.Active("SceneMenu/BtnLightTheme"));
    EXPECT_FALSE(game.Active("SceneMenu/BtnDarkTheme"));
    game.Tap("SceneMenu/BtnPlay");
    game.StepFrames(3);
    game.Tap("SceneGamePlay/BtnMenu");
    game.StepSeconds(0.5);
    // A single item switches both ways here, and from dark it goes back to light and to the
    // untinted white.
    game.Tap("SceneGamePlay/Sidebar/Panel/ItemTheme");
    EXPECT_FALSE(Globals::IsDarkTheme());
    EXPECT_EQ(background->Tint.ToRGBA8(), (engine::Color::RGBA8{255, 255, 255, 255}));
}

TEST_F(ScreensTest, BothSoundSwitchesShowTheStoredChoice)
{
    LaunchAt(1);
    game.Tap("SceneGamePlay/BtnMenu");
    game.StepSeconds(0.5);
    game.Tap("SceneGamePlay/Sidebar/Panel/ItemSound");
    EXPECT_FALSE(Globals::IsSoundOn());
    // Switching the sound off turns the master volume down to 0 as well as storing the choice.
    EXPECT_FLOAT_EQ(game.Platform().RecordedAudio().MasterVolume(), 0.0f);
    game.Tap("SceneGamePlay/Sidebar/Panel/ItemMenu");
    // The choice was made on the level while the menu was inactive, so the menu's icon has to
    // catch up when the menu is shown.
    EXPECT_EQ(game.N("SceneMenu/BtnSound/Icon").Get<engine::Image>()->Sprite.Asset, "icons/sound-off.svg");
}

// ---- the keyboard outside the puzzle ---------------------------------------------------------

TEST_F(ScreensTest, EnterPressesTheScreensMainButtonAndTabMovesTheFocus)
{
    Start();
    // Nothing has been focused yet, so Enter falls to the screen's main button.
    game.TypeKey(Key::Return);
    game.Step();
    EXPECT_EQ(ActiveScreen(), "SceneSelectLanguage") << "Play";
    game.TypeKey(Key::Tab);  // focus: the back button, the first reachable
    game.Step();
    game.TypeKey(Key::Tab);
    game.Step();
    game.TypeKey(Key::Tab);  // American, then British
    game.Step();
    EXPECT_EQ(game.Engine().FocusedButton(), game.N("SceneSelectLanguage/BtnBritish").Get<engine::Button>());
    // Space presses the focused button, here British.
    game.TypeKey(Key::Space);
    game.Step();
    EXPECT_EQ(game.Settings().GetInt("selectedLanguage", 0), Globals::LangBritish);
    // The tutorial is now up and Enter takes its main button: Next on page one, then the button
    // that starts the level on page two.
    game.TypeKey(Key::Return);
    game.Step();
    EXPECT_TRUE(game.Active("SceneHelp/ButtonsIntroScreen")) << "Next";
    game.TypeKey(Key::Return);
    game.Step();
    EXPECT_EQ(ActiveScreen(), "SceneGamePlay") << "Let's play";
}

TEST_F(ScreensTest, ReleasingEscapeGoesBackButHoldingItDoesNotCarryOn)
{
    Start(1, Globals::LangAmerican);
    game.Tap("SceneMenu/BtnShop");
    // Press and release are sent apart here, with a frame after each, to show that the release is
    // what goes back.
    game.PressKey(Key::Escape);
    game.Step();
    EXPECT_EQ(ActiveScreen(), "SceneShop") << "nothing on the way down";
    game.ReleaseKey(Key::Escape);
    game.Step();
    EXPECT_EQ(ActiveScreen(), "SceneMenu");
    // A full press and release on the menu changes nothing, so one Escape too many cannot lead out
    // of it.
    game.TypeKey(Key::Escape);
    game.Step();
    EXPECT_EQ(ActiveScreen(), "SceneMenu") << "the menu has no way back";
}

TEST_F(ScreensTest, APopupKeepsTheFocusAndEnterOnItself)
{
    // Keeps the rate-us popup from covering the reward at level 25, so the reward is the popup
    // that receives Enter.
    game.Settings().SetInt("hasRated", 1);
    LaunchAt(25);
    Type(Answer());
    ASSERT_TRUE(game.Active("SceneGamePlay/PopupReward"));
    game.TypeKey(Key::Return);
    game.Step();
    // The level moves from 25 to 26 because Enter reached the popup's button and not one on the
    // level beneath it.
    EXPECT_EQ(Globals::CurrentLevel(), 26) << "Enter collected the reward, the only reachable default";
}

}  // namespace
}  // namespace velkaro::testing
