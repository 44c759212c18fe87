// Answer entry and the verdict: typing, deleting, taps on slots, the on-screen keys, hardware
// keys, and what each kind of complete answer leads to.
#include "game/GameplayFixture.h"
#include "levels/LevelTable.h"
#include "screens/ButtonsController.h"
#include "screens/SoundManager.h"

namespace velkaro::testing {
namespace {

namespace Key = engine::Key;
using engine::Node;
using ::testing::ElementsAre;

// The click is counted through the recorded plays, so the test covers both what a letter does to
// the row and what the player hears when the row can no longer take it.
TEST_F(GameplayTest, TypingFillsTheFirstEmptySlotAndAFullAnswerTakesNoMore)
{
    LaunchAt(1);
    // Anything played during launch is dropped here, so the counts below hold only what typing
    // causes.
    game.Platform().RecordedAudio().ClearPlays();
    // One letter off CAMEL on purpose: the row fills up while the level stays unfinished, so the
    // sixth letter is refused because the row is full and not because the level is over.
    Type("CAMEZ");
    const engine::SoundClip& click = SoundManager::Instance->ClickSound;
    const int clicks = ClipPlays(click);
    EXPECT_EQ(clicks, 5);
    Type("Q");
    EXPECT_THAT(SlotTexts(), ElementsAre("C", "A", "M", "E", "Z"));
    EXPECT_EQ(ClipPlays(click), clicks + 1) << "the click still plays";
}

// A revealed slot behaves as a fixed part of the row: typing skips it to reach the next empty
// slot, and deleting skips it to reach the last typed letter.
TEST_F(GameplayTest, TypingPassesOverRevealedSlotsAndBackspaceNeverEmptiesThem)
{
    // Revealed positions count from 0, so this fixes the C of CAMEL and the first typed letter
    // lands in slot 1.
    game.Settings().SetString("revealedPos", "0");
    LaunchAt(1);
    Type("A");
    EXPECT_THAT(SlotTexts(), ElementsAre("C", "A", "", "", ""));
    game.PressKey(Key::Backspace);
    game.Step();
    EXPECT_THAT(SlotTexts(), ElementsAre("C", "", "", "", ""));
    game.ReleaseKey(Key::Backspace);
    game.Step();
    // Switched on by hand, since no complete answer was given here. With only the revealed C in
    // the row, the press below removes nothing and can be seen to hide the indicator all the same.
    game.N("SceneGamePlay/AnswerKeyArea/ApproxAnswer").SetActive(true);
    game.PressKey(Key::Backspace);
    game.Step();
    EXPECT_THAT(SlotTexts(), ElementsAre("C", "", "", "", "")) << "nothing left to remove";
    EXPECT_FALSE(game.Active("SceneGamePlay/AnswerKeyArea/ApproxAnswer")) << "backspace always hides the indicator";
}

TEST_F(GameplayTest, BackspacePassesOverRevealedSlotsAtTheEnd)
{
    // Several positions are separated by a space. E and L are fixed in slots 3 and 4, and CA goes
    // to slots 0 and 1, so Backspace has to pass two revealed slots and the empty slot 2 before it
    // takes out the A.
    game.Settings().SetString("revealedPos", "3 4");
    LaunchAt(1);
    Type("CA");
    game.TypeKey(Key::Backspace);
    game.Step();
    EXPECT_THAT(SlotTexts(), ElementsAre("C", "", "", "E", "L"));
}

// The two deleting keys act on opposite edges of a key press, so presses and releases are sent
// separately, with a frame stepped in between to see which edge had the effect.
TEST_F(GameplayTest, BackspaceActsOnPressAndDeleteOnRelease)
{
    LaunchAt(1);
    Type("CAM");
    game.PressKey(Key::Backspace);
    game.Step();
    EXPECT_THAT(SlotTexts(), ElementsAre("C", "A", "", "", ""));
    game.StepFrames(5);  // held: once only
    EXPECT_THAT(SlotTexts(), ElementsAre("C", "A", "", "", ""));
    game.ReleaseKey(Key::Backspace);
    // Backspace goes up and Delete goes down within the same frame, so a deletion in the step
    // below could only come from one of those two edges.
    game.PressKey(Key::Delete);
    game.Step();
    EXPECT_THAT(SlotTexts(), ElementsAre("C", "A", "", "", "")) << "Delete waits for its release";
    game.ReleaseKey(Key::Delete);
    game.Step();
    EXPECT_THAT(SlotTexts(), ElementsAre("C", "", "", "", ""));
}

// Escape is checked for being down, not for having just been pressed: as long as it is held, a
// menu that was closed opens again in the next frame.
TEST_F(GameplayTest, HoldingEscapeOpensTheSideMenuAndKeepsItOpen)
{
    LaunchAt(1);
    EXPECT_FALSE(game.Active("SceneGamePlay/Sidebar"));
    game.PressKey(Key::Escape);
    game.Step();
    EXPECT_TRUE(game.Active("SceneGamePlay/Sidebar"));
    game.N("SceneGamePlay/Sidebar").SetActive(false);
    game.Step();
    EXPECT_TRUE(game.Active("SceneGamePlay/Sidebar")) << "still held";
}

// Q is released without Shift and W while Shift is down, and both arrive as the same capital
// letters. Acting on the release is what keeps the row empty after the first step.
TEST_F(GameplayTest, LettersActOnReleaseWithOrWithoutShift)
{
    LaunchAt(1);
    game.PressKey(Key::Letter('Q'));
    game.Step();
    EXPECT_THAT(SlotTexts(), ElementsAre("", "", "", "", "")) << "nothing on the way down";
    game.ReleaseKey(Key::Letter('Q'));
    game.Step();
    game.PressKey(Key::LeftShift);
    game.TypeKey(Key::Letter('W'));
    game.Step();
    game.ReleaseKey(Key::LeftShift);
    // Return on a row with only two letters adds nothing and takes nothing away, which the check
    // below shows together with the two letters.
    game.TypeKey(Key::Return);
    game.Step();
    EXPECT_THAT(SlotTexts(), ElementsAre("Q", "W", "", "", ""));
}

TEST_F(GameplayTest, TappingASlotTakesOutItsLetterUnlessItWasRevealed)
{
    game.Settings().SetString("revealedPos", "0");
    LaunchAt(1);
    // Slot 0 already holds the revealed C, so these letters go to slots 1, 2 and 3 and slot 4
    // stays empty.
    Type("AME");
    game.Runner().Tap(Slot(2));
    EXPECT_THAT(SlotTexts(), ElementsAre("C", "A", "", "E", ""));
    game.Runner().Tap(Slot(0));
    EXPECT_THAT(SlotTexts(), ElementsAre("C", "A", "", "E", ""));
    // Two slots are empty now, 2 and 4. The letter goes to the lower one, so a gap made by a tap
    // is closed before the row grows at its end.
    Type("M");
    EXPECT_THAT(SlotTexts(), ElementsAre("C", "A", "M", "E", "")) << "the gap is filled first";
}

TEST_F(GameplayTest, TheOnScreenKeysTypeDeleteAndReset)
{
    // The revealed L sits at the very end, where both delete and reset would meet it first if they
    // did not spare revealed slots.
    game.Settings().SetString("revealedPos", "4");
    LaunchAt(1);
    Node& row1 = game.N("SceneGamePlay/KeyboardArea/Row1");
    Node& row3 = game.N("SceneGamePlay/KeyboardArea/Row3");
    game.Runner().Tap(row1.Child(0));  // Q
    game.Runner().Tap(row1.Child(1));  // W
    EXPECT_THAT(SlotTexts(), ElementsAre("Q", "W", "", "", "L"));
    game.Runner().Tap(row3.Child(8));  // delete
    EXPECT_THAT(SlotTexts(), ElementsAre("Q", "", "", "", "L"));
    game.Runner().Tap(row1.Child(2));  // E
    // Reset takes out the typed Q and E in one go and leaves the revealed L.
    game.Runner().Tap(row3.Child(0));  // reset
    EXPECT_THAT(SlotTexts(), ElementsAre("", "", "", "", "L"));
}

TEST_F(GameplayTest, LettersTypedWithCtrlAltOrSuperAreShortcutsNotLetters)
{
    LaunchAt(1);
    // The row is checked after the modifier is up again as well, so a letter that was merely held
    // back until then would also be caught.
    for (int modifier : {Key::LeftCtrl, Key::RightCtrl, Key::LeftAlt, Key::RightAlt, Key::LeftSuper}) {
        game.PressKey(modifier);
        game.TypeKey(Key::Letter('D'));
        game.Step();
        game.ReleaseKey(modifier);
        game.Step();
        EXPECT_THAT(SlotTexts(), ElementsAre("", "", "", "", "")) << Key::NameOf(modifier) << "+D";
    }
    Type("D");
    EXPECT_THAT(SlotTexts(), ElementsAre("D", "", "", "", "")) << "D alone is a letter";
}

// ---- the verdict ---------------------------------------------------------------------------

TEST_F(GameplayTest, ACorrectAnswerOnAnOrdinaryLevelShowsTheBannerAndTheNextButton)
{
    // Level 12 is neither a multiple of five nor at a milestone, so the finish pays nothing and
    // the banner stands where a paying level shows its reward picture.
    LaunchAt(12);
    const int coins = Globals::TotalCoins();
    Type(Answer());
    EXPECT_TRUE(game.Active("SceneGamePlay/SelfAd"));
    EXPECT_FALSE(game.Active("SceneGamePlay/RewardImage"));
    EXPECT_TRUE(game.Active("SceneGamePlay/BtnNextQuestion"));
    EXPECT_FALSE(game.Active("SceneGamePlay/KeyboardArea/Row1"));
    EXPECT_EQ(Globals::TotalCoins(), coins);
    EXPECT_EQ(ClipPlays(Controller().SndLevelCompleted), 1);
}

TEST_F(GameplayTest, ACorrectAnswerOnEveryFifthLevelPaysFiveCoins)
{
    // Level 15 is a multiple of five below the first milestone at 25, so only the small bonus
    // applies: 30 coins before the answer and 35 after it.
    LaunchAt(15);
    Type(Answer());
    EXPECT_EQ(Globals::TotalCoins(), 35);
    EXPECT_TRUE(game.Active("SceneGamePlay/RewardImage"));
    EXPECT_FALSE(game.Active("SceneGamePlay/SelfAd"));
}

TEST_F(GameplayTest, TheCorrectMarkShowsOnTheFirstSlotForWordsOfUpToEightLetters)
{
    LaunchAt(7);  // ELEPHANT
    ASSERT_EQ(Answer().size(), 8u);
    Type(Answer());
    EXPECT_TRUE(Slot(0).FindChild("ImageIndicator")->ActiveSelf());
    EXPECT_FALSE(Slot(1).FindChild("ImageIndicator")->ActiveSelf());

    // The next-button handler closes the finished level 7 first. The level is then set straight to
    // 10, and ShowNextQuestion lays out its nine-letter word, one letter past the limit for the
    // mark.
    Controller().HandleNextButtonClick();
    Globals::SetCurrentLevel(10);  // CHOCOLATE
    Controller().ShowNextQuestion();
    game.Step();
    Type(Answer());
    // Shows that the long word was accepted, so the missing mark below comes from its length and
    // not from a rejected answer.
    EXPECT_TRUE(game.Active("SceneGamePlay/BtnNextQuestion"));
    EXPECT_FALSE(Slot(0).FindChild("ImageIndicator")->ActiveSelf());
}

// One row of the milestone table: the level being answered, the milestone stored as already given,
// and what the answer should lead to.
struct Milestone {
    int Level;
    // Stored under bonusGivenOnLevel before launch; 0 means that no milestone has been given yet.
    int BonusBefore;
    bool Reward;
    // The stored value after the answer. It is a milestone, not the level answered: level 26 after
    // 0 stores 25.
    int BonusAfter;
    // GoogleTest finds this function through the argument's type and uses it to print the
    // parameter, so a failure names its case in words.
    friend void PrintTo(const Milestone& m, std::ostream* os)
    {
        *os << "level " << m.Level << " after " << m.BonusBefore;
    }
};

class MilestoneReward : public GameplayTest, public ::testing::WithParamInterface<Milestone> {};

// Finishing at a milestone only opens the popup and stores the milestone. The coins come later, on
// Collect, so the balance must not move here and the next button must stay hidden.
TEST_P(MilestoneReward, OpensTheRewardPopupAndStoresTheMilestone)
{
    const Milestone& m = GetParam();
    game.Settings().SetInt("bonusGivenOnLevel", m.BonusBefore);
    LaunchAt(m.Level);
    const int coins = Globals::TotalCoins();
    Type(Answer());
    EXPECT_EQ(game.Active("SceneGamePlay/PopupReward"), m.Reward);
    EXPECT_EQ(game.Active("SceneGamePlay/PopupRateUs"), m.Reward) << "not rated yet";
    EXPECT_EQ(Globals::BonusGivenOnLevel(), m.BonusAfter);
    if (m.Reward) {
        EXPECT_EQ(Globals::TotalCoins(), coins) << "paid when the popup is collected";
        EXPECT_TRUE(game.Active("SceneGamePlay/KeyboardArea/Row1")) << "the keyboard stays";
        EXPECT_FALSE(game.Active("SceneGamePlay/BtnNextQuestion"));
    }
}

// Level 26 after 0 still gets the reward for 25, which was passed without being given. Level 27
// after 25 gets none, and neither does 49, which falls short of 50. Level 70 after 50 opens the
// popup while the stored value stays at 50.
INSTANTIATE_TEST_SUITE_P(Gameplay, MilestoneReward,
                         ::testing::Values(Milestone{25, 0, true, 25}, Milestone{26, 0, true, 25},
                                           Milestone{27, 25, false, 25}, Milestone{70, 50, true, 50},
                                           Milestone{75, 50, true, 75}, Milestone{50, 25, true, 50},
                                           Milestone{49, 25, false, 25}));

TEST_F(GameplayTest, ARatedPlayerGetsTheRewardWithoutTheRatePopup)
{
    // The same level 25 opens both popups when this value is not set, so the rating alone decides
    // whether the second one appears.
    game.Settings().SetInt("hasRated", 1);
    LaunchAt(25);
    Type(Answer());
    EXPECT_TRUE(game.Active("SceneGamePlay/PopupReward"));
    EXPECT_FALSE(game.Active("SceneGamePlay/PopupRateUs"));
}

TEST_F(GameplayTest, CollectingTheRewardPaysTwentyAdvancesAndClearsTheReveals)
{
    game.Settings().SetString("revealedPos", "2");
    LaunchAt(25);
    // The letter at position 2 is cut out of the typed word because its slot is already filled.
    // Typing the whole word would push each later letter one slot too far.
    Type(Answer().erase(2, 1));  // the revealed letter is passed over
    // Both popups are open after a milestone for a player who has not rated, so the rate prompt is
    // put away before the reward is collected.
    game.Tap("SceneGamePlay/PopupRateUs/Card/BtnLater");
    game.Tap("SceneGamePlay/PopupReward/Card/BtnCollect");
    EXPECT_EQ(Globals::CurrentLevel(), 26);
    // The starting 30 coins plus the reward of 20. Level 25 is also a multiple of five, but the
    // five-coin bonus is not added on top.
    EXPECT_EQ(Globals::TotalCoins(), 50);
    EXPECT_EQ(Globals::RevealedPositions(), "");
    EXPECT_FALSE(game.Active("SceneGamePlay/PopupReward"));
    EXPECT_EQ(Controller().RevealCount(), 0);
}

// A player who spells the other way types the other spelling; where it uses exactly the letters
// shown, it answers the level as the stored spelling would. Levels are found by their word.
struct Spelling {
    const char* Stored;  // the word as the level table has it
    // The language the level is played in, which decides how the stored word is spelled on the
    // screen.
    int Language;
    const char* Typed;
    // True where the typed word is a rearrangement of the word shown.
    bool Accepted;
    friend void PrintTo(const Spelling& c, std::ostream* os)
    {
        *os << c.Typed << (c.Language == Globals::LangBritish ? " (British)" : " (American)");
    }
};

class OtherSpelling : public GameplayTest, public ::testing::WithParamInterface<Spelling> {};

TEST_P(OtherSpelling, IsTakenWhenItUsesTheLettersShown)
{
    const Spelling& c = GetParam();
    // Stays 0 if the word is not in the table, which is no valid level since the search begins at
    // 1; the assertion below then stops the test with the missing word.
    int level = 0;
    for (int i = 1; i <= Globals::NumTotalLevels; ++i)
        if (LevelTable()[i].Question == c.Stored) level = i;
    ASSERT_NE(level, 0) << c.Stored;
    // Rounds the level down to a multiple of 25 and stores that as given: for level 60 this is 60
    // - 10 = 50. Otherwise the reward popup could stand in place of the next button checked below.
    game.Settings().SetInt("bonusGivenOnLevel", level - level % 25);  // no milestone in the way
    LaunchAt(level, c.Language);
    // If the level already showed the typed spelling, an accepted answer would prove nothing about
    // the other one.
    ASSERT_NE(Answer(), c.Typed) << "the other spelling is typed";
    Type(c.Typed);
    EXPECT_EQ(Controller().IsLevelFinished(), c.Accepted);
    EXPECT_EQ(game.Active("SceneGamePlay/BtnNextQuestion"), c.Accepted);
    EXPECT_EQ(ClipPlays(Controller().SndLevelCompleted), c.Accepted ? 1 : 0);
    // Both rejected rows of the table differ from the word shown in a single letter, so they end
    // as nearly right answers and bring up the indicator.
    EXPECT_EQ(game.Active("SceneGamePlay/AnswerKeyArea/ApproxAnswer"), !c.Accepted) << "one letter off";
}

// CENTRE uses the same six letters as CENTER in another order, so it is accepted. CENTEE has a
// third E in place of the R, and SYMBOLISE also differs from its American form by a letter, so
// neither can be a rearrangement.
INSTANTIATE_TEST_SUITE_P(Gameplay, OtherSpelling,
                         ::testing::Values(Spelling{"CENTER", Globals::LangBritish, "CENTER", true},
                                           Spelling{"CENTER", Globals::LangAmerican, "CENTRE", true},
                                           Spelling{"LITERS", Globals::LangBritish, "LITERS", true},
                                           Spelling{"LITERS", Globals::LangAmerican, "LITRES", true},
                                           Spelling{"KILOMETER", Globals::LangBritish, "KILOMETER", true},
                                           Spelling{"KILOMETER", Globals::LangAmerican, "KILOMETRE", true},
                                           Spelling{"SYMBOLISE", Globals::LangAmerican, "SYMBOLISE", false},
                                           Spelling{"CENTER", Globals::LangAmerican, "CENTEE", false}));

TEST_F(GameplayTest, ANewerVerdictTakesTheNearlyRightToastAway)
{
    for (const char* last : {"L", "Q"}) {  // right, then (on a fresh level) wrong
        Globals::ToastMessage = "";
        if (std::string(last) == "L") {
            LaunchAt(1);
        } else {
            // CAMEL in the first round left level 1 stored as finished. Laid out again with that
            // still stored, it would appear already answered and take no new word.
            Globals::SetLevelFinished("");  // level 1 laid out again, unanswered
            Controller().ShowNextQuestion();
        }
        Type("ZAMEL");  // one letter off
        ASSERT_TRUE(game.Active("SceneGamePlay/TopToast"));
        // The five slots are full, and a full row ignores further letters, so it has to be emptied
        // before the next word.
        Controller().ResetAnswer();
        Type(std::string(last) == "L" ? "CAMEL" : "QQQQQ");
        EXPECT_FALSE(game.Active("SceneGamePlay/TopToast")) << "after " << last;
    }
}

// On this five-letter word one to three wrong letters count as nearly right and four count as
// wrong. The indicator and its sound come with each nearly right answer, the toast only with the
// first on the level.
TEST_F(GameplayTest, NearlyRightAnswersShowTheIndicatorAndTheToastOnlyOnce)
{
    LaunchAt(1);
    for (int wrong : {1, 2, 3}) {
        Controller().ResetAnswer();
        Type(WithWrongLetters(wrong));
        EXPECT_TRUE(game.Active("SceneGamePlay/AnswerKeyArea/ApproxAnswer")) << wrong << " wrong";
        EXPECT_EQ(Globals::ToastMessage, "Almost there...");
        if (wrong == 1) {
            EXPECT_TRUE(game.Active("SceneGamePlay/TopToast"));
            // Closed by hand, so that in the later rounds an open toast could only mean that it
            // was shown again.
            game.N("SceneGamePlay/TopToast").SetActive(false);
        } else {
            EXPECT_FALSE(game.Active("SceneGamePlay/TopToast")) << "once a level";
        }
    }
    EXPECT_EQ(ClipPlays(Controller().SndApproxAnswer), 3);
    Controller().ResetAnswer();
    // Only one letter is right now, which tips the verdict from nearly right to wrong and raises
    // the flag that makes the slots flash.
    Type(WithWrongLetters(4));
    EXPECT_FALSE(game.Active("SceneGamePlay/AnswerKeyArea/ApproxAnswer"));
    EXPECT_TRUE(Globals::IsWrongAnswer);
}

TEST_F(GameplayTest, AnIncompleteWrongAnswerOnlyHidesTheIndicator)
{
    LaunchAt(1);
    Type("CAMEZ");
    ASSERT_TRUE(game.Active("SceneGamePlay/AnswerKeyArea/ApproxAnswer"));
    game.Runner().Tap(Slot(4));
    Type("Z");  // complete again and nearly right: stays
    game.Runner().Tap(Slot(0));
    game.Runner().Tap(Slot(1));
    // The row now reads Q, empty, M, E, Z. With a gap in it there is no verdict, so neither the
    // wrong-answer flag nor its sound may follow, though the indicator goes.
    Type("Q");  // slot 0 refilled wrongly, slot 1 still empty
    EXPECT_FALSE(game.Active("SceneGamePlay/AnswerKeyArea/ApproxAnswer"));
    EXPECT_FALSE(Globals::IsWrongAnswer);
    EXPECT_EQ(ClipPlays(Controller().SndWrongAnswer), 0);
}

TEST_F(GameplayTest, AWrongAnswerFlashesEverySlotRedForOneSecond)
{
    LaunchAt(1);
    const engine::Color before = SlotLabel(0).TextColor;
    // No letter matches CAMEL in its place, so this is plainly wrong and not nearly right.
    Type("ZZZZY");
    EXPECT_EQ(ClipPlays(Controller().SndWrongAnswer), 1);
    game.Step();  // the slots notice the flag in their next frame hook
    for (int pos = 0; pos < 5; ++pos) EXPECT_EQ(SlotLabel(pos).TextColor, AnswerKeyHandler::FlashColor) << pos;

    // A second wrong answer during the flash plays its sound but starts no second flash.
    game.TypeKey(Key::Backspace);
    game.Step();
    Type("Y");
    EXPECT_EQ(ClipPlays(Controller().SndWrongAnswer), 2);
    game.StepSeconds(1.0);
    for (int pos = 0; pos < 5; ++pos) EXPECT_EQ(SlotLabel(pos).TextColor, before) << "back after one second";
    EXPECT_FALSE(Globals::IsWrongAnswer);
    // Long enough for a flash queued behind the first one to begin and be seen.
    game.StepSeconds(1.5);
    for (int pos = 0; pos < 5; ++pos) EXPECT_EQ(SlotLabel(pos).TextColor, before) << "no second flash";
}

// Leaving the screen ends the flash routine: the letters get their colour back at once, the flag
// is cleared, and back on the level the next wrong answer flashes again.
TEST_F(GameplayTest, LeavingTheScreenMidFlashRestoresTheLettersAndTheNextWrongAnswerFlashes)
{
    LaunchAt(1);
    const engine::Color before = SlotLabel(0).TextColor;
    Type("ZZZZY");
    game.Step();
    // Makes sure the flash is really running, as the colours checked after leaving would otherwise
    // match without anything having been restored.
    ASSERT_EQ(SlotLabel(0).TextColor, AnswerKeyHandler::FlashColor);
    game.Tap("SceneGamePlay/BtnMenu");
    game.Tap("SceneGamePlay/Sidebar/Panel/ItemMenu");
    ASSERT_FALSE(game.Active("SceneGamePlay"));
    for (int pos = 0; pos < 5; ++pos) EXPECT_EQ(SlotLabel(pos).TextColor, before) << pos;
    EXPECT_FALSE(Globals::IsWrongAnswer);

    game.Tap("SceneMenu/BtnPlay");
    game.StepFrames(2);
    for (int pos = 0; pos < 5; ++pos) EXPECT_EQ(SlotLabel(pos).TextColor, before) << "no flash left over";
    // The row is still full from before leaving. Freeing the last slot lets the Q complete it
    // again, as ZZZZQ, and a complete row is what brings a new verdict.
    game.TypeKey(Key::Backspace);
    game.Step();
    Type("Q");
    game.Step();
    for (int pos = 0; pos < 5; ++pos) EXPECT_EQ(SlotLabel(pos).TextColor, AnswerKeyHandler::FlashColor) << pos;
    game.StepSeconds(1.0);
    EXPECT_EQ(SlotLabel(0).TextColor, before);
}

// The screen starts, and one frame later lays out its level and builds its keyboard; leaving in
// between ends those routines, so the next visit does both one frame after it begins.
TEST_F(GameplayTest, LeavingBeforeTheFirstLayoutLaysOutOnTheNextVisit)
{
    game.Settings().SetInt("selectedLanguage", Globals::LangAmerican);
    game.Launch();
    game.Step();
    game.Tap("SceneMenu/BtnPlay");  // active from this frame
    game.Step();                    // its start hooks run and wait one frame
    // Goes back to the menu after the start hooks have run but before the frame in which they
    // would lay out the level.
    game.N("Systems").Get<ButtonsController>()->ShowMenu();
    game.StepFrames(3);
    // No record means that the interrupted layout did not finish behind the menu in the three
    // frames just stepped.
    ASSERT_EQ(Controller().CurrentLevelRecord(), nullptr);

    game.Tap("SceneMenu/BtnPlay");
    game.StepFrames(3);
    ASSERT_NE(Controller().CurrentLevelRecord(), nullptr);
    EXPECT_EQ(Answer(), "CAMEL");
    EXPECT_EQ(Controller().AnswerKeyNodes().size(), 5u);
    EXPECT_EQ(game.N("SceneGamePlay/KeyboardArea/Row1").ChildCount(), 10u);
    Type("CAMEL");
    EXPECT_TRUE(game.Active("SceneGamePlay/BtnNextQuestion"));
    game.StepFrames(3);
    // A routine left over from the first visit would have laid out a second set of slots by now.
    EXPECT_EQ(Controller().AnswerKeyNodes().size(), 5u) << "laid out once";
}

TEST_F(GameplayTest, NewSlotsFlashOnceWhenTheFlagIsStillUp)
{
    LaunchAt(1);
    // Raised by hand, without a wrong answer, to stand for a flag that is still up when the level
    // changes and its slots are replaced.
    Globals::IsWrongAnswer = true;
    Controller().HandleNextButtonClick();
    game.Step();  // the new slots start
    game.Step();  // and flash in their first frame hook
    EXPECT_EQ(SlotLabel(0).TextColor, AnswerKeyHandler::FlashColor);
    // Slightly longer than the one-second flash, at the end of which the flag is cleared.
    game.StepSeconds(1.1);
    EXPECT_FALSE(Globals::IsWrongAnswer);
}

// ---- moving on -----------------------------------------------------------------------------

TEST_F(GameplayTest, TheNextButtonClearsRevealsAdvancesAndLaysOutTheNextLevel)
{
    game.Settings().SetString("revealedPos", "1");
    LaunchAt(3);
    // The answer without its second letter, whose slot is already revealed.
    Type(Answer().substr(0, 1) + Answer().substr(2));
    game.Tap("SceneGamePlay/BtnNextQuestion");
    EXPECT_EQ(Globals::CurrentLevel(), 4);
    EXPECT_EQ(Globals::RevealedPositions(), "");
    EXPECT_EQ(Answer(), "SHIRT");
    EXPECT_TRUE(game.Active("SceneGamePlay/KeyboardArea/Row1"));
    EXPECT_FALSE(game.Active("SceneGamePlay/BtnNextQuestion"));
    EXPECT_FALSE(game.Active("SceneGamePlay/SelfAd"));
    EXPECT_EQ(game.Text("SceneGamePlay/LevelPill"), "Level 4");
}

TEST_F(GameplayTest, AfterTheLastLevelTheEndingShowsAndTheLevelStaysAt141)
{
    // With an older milestone stored, level 140 would open the reward popup, as level 26 after 0
    // does, and the next button tapped below would not be there.
    game.Settings().SetInt("bonusGivenOnLevel", 125);  // the last milestone is behind
    LaunchAt(140);
    EXPECT_EQ(Answer(), "SQUINT");
    Type(Answer());
    game.Tap("SceneGamePlay/BtnNextQuestion");
    EXPECT_EQ(Globals::CurrentLevel(), 141);
    EXPECT_FALSE(game.Active("SceneGamePlay"));
    EXPECT_TRUE(game.Active("SceneAllLevelsCompleted"));
    // The level one past the last has no word to lay out, so the stored 141 has to survive a new
    // start without being raised or set back.
    game.Restart();
    game.StepFrames(3);
    EXPECT_EQ(Globals::CurrentLevel(), 141);
}

TEST_F(GameplayTest, AssistButtonsPulseEveryThirtyFiveSecondsFromTheFirstLayout)
{
    LaunchAt(1);
    auto* hint = game.N("SceneGamePlay/AssistBar/BtnHint").Get<engine::Animator>();
    auto* solve = game.N("SceneGamePlay/AssistBar/BtnSolve").Get<engine::Animator>();
    // The pulses are counted as differences from here, because the animators may have played
    // before this point.
    const int hintPlays = hint->PlayCount(), solvePlays = solve->PlayCount();
    game.StepSeconds(34.9, 0.1);  // the first layout came 2 frames after launch
    EXPECT_EQ(hint->PlayCount(), hintPlays);
    game.StepSeconds(0.2, 0.1);
    EXPECT_EQ(hint->PlayCount(), hintPlays + 1);
    EXPECT_EQ(hint->CurrentState(), "ButtonScaleInOut");
    EXPECT_EQ(solve->PlayCount(), solvePlays);
    // With the clue stored as taken for level 1, the pulse passes from the hint button to the
    // solve button once the level is laid out again.
    game.Settings().SetInt("hintTakenForLevel", 1);
    Controller().ShowNextQuestion();  // the clue is now shown for this level
    // In all 34.9 + 0.2 + 35.0 = 70.1 seconds have been stepped, just past the second pulse at 70.
    // One more pulse is due, and it must go to the solve button alone.
    game.StepSeconds(35.0, 0.5);
    EXPECT_EQ(solve->PlayCount(), solvePlays + 1);
    EXPECT_EQ(hint->PlayCount(), hintPlays + 1);
}

}  // namespace
}  // namespace velkaro::testing
