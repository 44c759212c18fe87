// The game for a player who cannot see it, through the real scene: what the accessible tree
// lists and how it is named, what is announced as play goes on (through the self-voicing the
// desktop speaks with, into a recording voice), the cues that are not colour alone, and the
// decorations that stand still when the system asks for less motion.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "game/GameplayFixture.h"
#include "gameplay/GameplayAnnouncements.h"
#include "platform/Animator.h"
#include "platform/Text.h"
#include "platform/headless/RecordingServices.h"
#include "platform/render/AccessibleTree.h"
#include "platform/render/SelfVoicing.h"
#include "scene/Style.h"

namespace velkaro::testing {
namespace {

using engine::AccessibleNode;
using engine::AccessibleRole;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

class AccessibilityTest : public GameplayTest {
protected:
    // One frame, then what a screen reader gets from it; its announcements are also spoken.
    const engine::AccessibleFrame& Frame()
    {
        game.Step();
        const engine::AccessibleFrame& frame = tree.Build(game.Engine());
        voicing.Speak(frame);
        return frame;
    }
    const AccessibleNode* Named(const std::string& name)
    {
        for (const AccessibleNode& n : tree.Frame().Nodes)
            if (n.Name == name) return &n;
        return nullptr;
    }
    std::vector<std::string> Names(AccessibleRole role)
    {
        std::vector<std::string> names;
        for (const AccessibleNode& n : tree.Frame().Nodes)
            if (n.Role == role) names.push_back(n.Name);
        return names;
    }
    std::vector<std::string> Said() { return speech.Texts(); }
    void TypeAndSpeak(const std::string& letters)
    {
        for (char c : letters) {
            game.TypeKey(engine::Key::Letter(c));
            Frame();
        }
    }

    engine::AccessibleTree tree;
    engine::RecordingSpeech speech;
    engine::SelfVoicing voicing{speech};
};

TEST_F(AccessibilityTest, EveryButtonOfALevelIsNamedByWhatItDoesAndTheLevelIsText)
{
    LaunchAt(3);
    Frame();
    const std::vector<std::string> buttons = Names(AccessibleRole::Button);
    for (const char* expected :
         {"Menu", "Clue, 5 coins", "Reveal a letter, 2 coins, 4 left", "Shuffle, 1 coin", "Skip the level, 5 coins",
          "Solve the word, 20 coins", "Letter Q", "Letter M", "Delete the last letter", "Clear the answer", "blank"})
        EXPECT_THAT(buttons, Contains(expected));
    EXPECT_EQ(std::count(buttons.begin(), buttons.end(), "blank"), 5) << "one per empty slot";
    EXPECT_THAT(buttons, Not(Contains(""))) << "no button goes unnamed";
    const std::vector<std::string> texts = Names(AccessibleRole::Text);
    EXPECT_THAT(texts, Contains("Level 3"));
    EXPECT_THAT(buttons, Contains("30 coins, open the shop")) << "the balance, which leads to the shop";
    EXPECT_THAT(texts, Contains("Your answer: blank, blank, blank, blank, blank"));
    EXPECT_THAT(texts, Contains("Letters: " + announce::Spelled(Shown())));
    EXPECT_THAT(texts, Not(Contains(HasSubstr("Clue: ")))) << "the clue is not bought";
    for (const char* price : {"5", "2", "1", "20"}) EXPECT_THAT(texts, Not(Contains(price))) << "said with its button";

    // Each button's rectangle is where it is drawn: the clue button's centre is a tap on it.
    const AccessibleNode* clue = Named("Clue, 5 coins");
    ASSERT_NE(clue, nullptr);
    const engine::Vec2 centre{clue->X + clue->W / 2, engine::CanvasHeight - (clue->Y + clue->H / 2)};
    EXPECT_EQ(game.Engine().HitTest(centre), &game.N("World/SceneGamePlay/AssistBar/BtnHint"));
}

TEST_F(AccessibilityTest, APlayersLevelIsToldAsItGoesTypedLettersVerdictsAClueAndARevealedLetter)
{
    LaunchAt(1);
    Frame();
    EXPECT_THAT(Said(), Contains("Level 1, 5 letters: " + announce::Spelled(Shown()) + "."));
    speech.Clear();

    TypeAndSpeak("CAMEZ");  // one wrong letter
    EXPECT_THAT(Said(), Contains("Almost there..."));
    const std::vector<std::string> said = Said();
    EXPECT_EQ(std::count(said.begin(), said.end(), "Almost there..."), 1) << "the toast and the verdict, said once";
    EXPECT_NE(Named("Your answer: C, A, M, E, Z"), nullptr);
    for (int i = 0; i < 5; ++i) {
        game.TypeKey(engine::Key::Backspace);
        Frame();
    }
    TypeAndSpeak("ZZZZZ");
    EXPECT_THAT(Said(), Contains("Not the word"));
    for (int i = 0; i < 5; ++i) {
        game.TypeKey(engine::Key::Backspace);
        Frame();
    }
    speech.Clear();

    Controller().ShowHintForCoins();
    Frame();
    EXPECT_THAT(Said(), Contains("Clue: Desert animal."));
    EXPECT_NE(Named("Clue: Desert animal"), nullptr);
    game.Engine().Rand().Seed(7);
    Controller().Reveal();
    Frame();
    const auto& keys = Controller().AnswerKeys();
    const auto revealed = std::find_if(keys.begin(), keys.end(), [](const AnswerKey& k) { return k.IsRevealed; });
    ASSERT_NE(revealed, keys.end());
    EXPECT_THAT(Said(), Contains(engine::Concat("Letter ", revealed->Pos + 1, " is ", revealed->CorrectLetter, ".")));
    EXPECT_NE(Named(revealed->CorrectLetter + ", revealed"), nullptr) << "the slot says it was revealed";
    EXPECT_NE(Named("Reveal a letter, 2 coins, 3 left"), nullptr);
    speech.Clear();

    for (const AnswerKey& key : keys)
        if (!key.IsRevealed) TypeAndSpeak(key.CorrectLetter);
    EXPECT_THAT(Said(), Contains("Correct!"));
    EXPECT_NE(Named("Next level"), nullptr);
    EXPECT_NE(Named("Well done!"), nullptr);
}

// A finished level ignores its assists, its slots and its keys until the next one: a screen reader
// must not offer them as if they worked, and the next level offers them again.
enum class Finish { Answered, Solved, AnsweredBeforeARestart };

class FinishedLevelAccessibility : public AccessibilityTest, public ::testing::WithParamInterface<Finish> {};

TEST_P(FinishedLevelAccessibility, ListsWhatTheGameIgnoresAsUnavailable)
{
    game.Settings().SetInt("coins", 30);
    LaunchAt(2);
    if (GetParam() == Finish::Solved) {
        game.Tap("SceneGamePlay/AssistBar/BtnSolve");
        game.Tap("SceneGamePlay/Popup/Card/BtnYes");
    } else {
        Type(Answer());
    }
    if (GetParam() == Finish::AnsweredBeforeARestart) {
        game.Restart();
        game.Step();
        game.Tap("SceneMenu/BtnPlay");
        game.StepFrames(3);
    }
    ASSERT_TRUE(Controller().IsLevelFinished());
    game.StepSeconds(1.0);  // the popup's close and the slots' flash are over
    Frame();

    const auto assist = [](const AccessibleNode& n) {
        for (const char* what : {"Clue, ", "Reveal a letter, ", "Shuffle, ", "Skip the level, ", "Solve the word, "})
            if (n.Name.rfind(what, 0) == 0) return true;
        return false;
    };
    const auto slot = [](const AccessibleNode& n) { return n.Name.size() == 1 || n.Name == "blank"; };
    int assists = 0, slots = 0;
    for (const AccessibleNode& n : tree.Frame().Nodes) {
        if (n.Role != AccessibleRole::Button) continue;
        if (assist(n) || slot(n)) {
            (assist(n) ? assists : slots) += 1;
            EXPECT_TRUE(n.Disabled) << n.Name << " is ignored on a finished level";
        }
        EXPECT_FALSE(n.Name.rfind("Letter ", 0) == 0 && !n.Disabled) << n.Name << ": the keys are put away";
    }
    EXPECT_EQ(assists, 5);
    EXPECT_EQ(slots, static_cast<int>(Answer().size()));
    ASSERT_NE(Named("Next level"), nullptr);
    EXPECT_FALSE(Named("Next level")->Disabled);

    game.TypeKey(engine::Key::Return);  // on to level 3
    game.StepFrames(3);
    Frame();
    ASSERT_FALSE(Controller().IsLevelFinished());
    for (const AccessibleNode& n : tree.Frame().Nodes) {
        if (n.Role == AccessibleRole::Button && (assist(n) || slot(n) || n.Name.rfind("Letter ", 0) == 0)) {
            EXPECT_FALSE(n.Disabled) << n.Name << " works again on the next level";
        }
    }
    EXPECT_NE(Named("Letter Q"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Gameplay, FinishedLevelAccessibility,
                         ::testing::Values(Finish::Answered, Finish::Solved, Finish::AnsweredBeforeARestart));

TEST_F(AccessibilityTest, APopupIsSaidAtOnceWithItsChoicesAndHidesTheLevelBeneathIt)
{
    LaunchAt(2);
    Frame();
    speech.Clear();
    game.Tap("SceneGamePlay/AssistBar/BtnSkip");
    const engine::AccessibleFrame& frame = Frame();
    ASSERT_FALSE(frame.Nodes.empty());
    EXPECT_EQ(frame.Nodes.front().Role, AccessibleRole::Dialog);
    EXPECT_EQ(frame.Nodes.front().Name, "Skip this word?");
    EXPECT_EQ(Named("Level 2"), nullptr) << "the level beneath is out of reach";
    ASSERT_FALSE(speech.Spoken().empty());
    const auto& said = speech.Spoken().back();
    EXPECT_EQ(said.Kind, engine::Utterance::Assertive);
    EXPECT_THAT(said.Text, HasSubstr("Skip this word? Move on to the next level. Choices: "));
    EXPECT_THAT(said.Text, HasSubstr("Close"));
    speech.Clear();
    Frame();
    EXPECT_THAT(Said(), IsEmpty()) << "said once";
    game.Tap("SceneGamePlay/PopupSkip/Card/BtnClose");
    Frame();
    EXPECT_NE(Named("Level 2"), nullptr);
}

TEST_F(AccessibilityTest, CoinsWonAreSaidWithTheNewBalance)
{
    LaunchAt(5);  // every fifth level pays its bonus
    Frame();
    speech.Clear();
    TypeAndSpeak(Answer());
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_THAT(Said(),
                Contains(engine::Concat("You won ", Globals::CoinsBonusFolSolving, " coins. ",
                                        Globals::DefaultCoins + Globals::CoinsBonusFolSolving, " coins in all.")));
}

TEST_F(AccessibilityTest, TheSoundSwitchesSayWhetherSoundIsOn)
{
    game.Launch();
    Frame();
    const AccessibleNode* sound = Named("Sound");
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->Checked, 1);
    game.Tap("SceneMenu/BtnSound");
    Frame();
    EXPECT_EQ(Named("Sound")->Checked, 0);
}

TEST_F(AccessibilityTest, TheGiftButtonSaysWhetherAGiftWaits)
{
    game.Settings().SetString("lastGiftTime", "05-03-2026 06:07:09");  // the period ended at 14:07:09
    game.Settings().SetInt("selectedLanguage", 1);
    game.Launch();
    Frame();
    EXPECT_NE(Named("Daily gift"), nullptr) << "before the gift clock's first check";
    game.StepSeconds(8.0);  // the gift clock (5 s) and the menu's indicator (2 s) have seen it
    Frame();
    EXPECT_NE(Named("Daily gift, ready to open"), nullptr);
    EXPECT_EQ(Named("Daily gift"), nullptr);
}

TEST_F(AccessibilityTest, TheSideMenusThemeSwitchSaysWhetherTheDarkThemeIsOn)
{
    LaunchAt(1);
    game.Tap("SceneGamePlay/BtnMenu");
    game.StepSeconds(0.5);
    Frame();
    ASSERT_NE(Named("Dark theme"), nullptr);
    EXPECT_EQ(Named("Dark theme")->Checked, 0);
    EXPECT_THAT(Names(AccessibleRole::Button), Not(Contains(""))) << "the backdrop beside the panel closes it too";
    game.Tap("SceneGamePlay/Sidebar/Panel/ItemTheme");
    Frame();
    EXPECT_EQ(Named("Dark theme")->Checked, 1);
}

// ---- not by colour alone ------------------------------------------------------------------------

TEST_F(AccessibilityTest, AWrongAnswerRingsAndShakesTheSlotsBesideTheRedFlash)
{
    LaunchAt(1);
    Type(WithWrongLetters(5));
    game.Step();  // the slots see the wrong answer in their next frame
    engine::Node& slot = Slot(2);
    const engine::Image& face = *slot.Get<engine::Image>();
    EXPECT_EQ(SlotLabel(2).TextColor, AnswerKeyHandler::FlashColor);
    EXPECT_GE(face.OutlineWidth, 6.0f) << "a ring, not a hue alone";
    EXPECT_EQ(face.OutlineColor, AnswerKeyHandler::FlashColor);
    EXPECT_EQ(slot.GetAnimator()->CurrentState(), "Shake");
    game.Step(0.1);
    EXPECT_NE(slot.GetAnimator()->Pose().Offset.X, 0.0f) << "the slot moves";
    game.StepSeconds(1.1);
    EXPECT_EQ(SlotLabel(2).TextColor, style::Ink);
    EXPECT_EQ(face.OutlineWidth, 0.0f) << "back to a filled tile";
    EXPECT_EQ(slot.GetAnimator()->Pose().Offset.X, 0.0f);
}

TEST_F(AccessibilityTest, WithLessMotionTheWrongAnswerStillRingsButDoesNotShake)
{
    LaunchAt(1);
    game.Engine().SetPreferences({.ReducedMotion = true});
    Type(WithWrongLetters(5));
    game.Step(0.1);
    EXPECT_EQ(Slot(0).GetAnimator()->Pose().Offset.X, 0.0f);
    EXPECT_GE(Slot(0).Get<engine::Image>()->OutlineWidth, 6.0f);
}

TEST_F(AccessibilityTest, ARevealedSlotCarriesAMarkBesideItsTintAlsoAfterARestart)
{
    game.Settings().SetString("revealedPos", "2");
    LaunchAt(1);
    EXPECT_EQ(Slot(2).Get<engine::Image>()->Tint, AnswerKeyHandler::RevealedTint);
    EXPECT_TRUE(Slot(2).FindChild("RevealedMark")->ActiveInHierarchy());
    EXPECT_FALSE(Slot(1).FindChild("RevealedMark")->ActiveInHierarchy());
}

// ---- less motion ----------------------------------------------------------------------------------

// Runs `seconds` of frames the way a sleeping front end does (StillScreenTest.cpp): after each
// frame it waits for the engine's next due time, at least a frame period. Returns the frames.
int RunSleeping(GameHarness& game, double seconds)
{
    constexpr double FramePeriod = 1.0 / 60.0;
    int frames = 0;
    for (double t = 0.0; t < seconds - 1e-9; ++frames) {
        double wait = game.Engine().SecondsUntilDue();
        wait = std::isinf(wait) ? seconds : std::max(wait, FramePeriod);
        wait = std::min(wait, seconds - t);
        game.Step(wait);
        t += wait;
    }
    return frames;
}

// The menu with a gift waiting turns its star a decoration's frame at a time (Engine::
// DecorationPeriod), and the gift screen its rays; asked for less motion both stand still and the
// game sleeps between its timed checks (the indicator's every 2 s, the gift clock's every 5 s, the
// countdown's every second on the gift screen), each a frame and the one after it: a few frames in
// 10 s against some 200, none of them an animation's.
TEST(LessMotion, TheGiftReadyMenuAndTheGiftScreenStandStillAndSleep)
{
    for (bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "full motion");
        GameHarness game;
        game.Settings().SetString("lastGiftTime", "05-03-2026 06:07:09");  // the period ended at 14:07:09: ready
        game.Settings().SetInt("selectedLanguage", 1);
        game.Launch();
        game.Engine().SetPreferences({.ReducedMotion = reduced});
        for (int i = 0; i < 500 && !game.Log().Contains(engine::LogLevel::Info, "the fetch failed"); ++i) {
            game.Step();  // the offline promotion fetch ends on its worker; its poll stops then
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        RunSleeping(game, 8.0);  // the gift clock (5 s) and the menu's indicator (2 s) have seen it
        engine::Node& star = game.N("World/SceneMenu/BtnDailyGift/RotatingStar");
        ASSERT_TRUE(star.ActiveInHierarchy());
        float before = star.Rect.Rotation;
        int frames = RunSleeping(game, 10.0);
        EXPECT_EQ(star.Rect.Rotation == before, reduced);
        const int decorationFrames = static_cast<int>(10.0 / engine::Engine::DecorationPeriod);  // a turning star's
        if (reduced)
            EXPECT_LE(frames, 16);
        else
            EXPECT_GE(frames, decorationFrames - 10);

        game.Tap("SceneMenu/BtnDailyGift");
        RunSleeping(game, 2.0);
        engine::Node& rays = game.N("World/SceneDailyGift/Stage/RotatingStarAnimation");
        before = rays.Rect.Rotation;
        frames = RunSleeping(game, 10.0);
        EXPECT_EQ(rays.Rect.Rotation == before, reduced);
        if (reduced)
            EXPECT_LE(frames, 24);  // the countdown's seconds are not motion
        else
            EXPECT_GE(frames, decorationFrames - 10);
    }
}

TEST_F(AccessibilityTest, WithLessMotionAPopupIsThereInTheFrameItOpensAndTheCoinsJump)
{
    LaunchAt(5);
    game.Engine().SetPreferences({.ReducedMotion = true});
    game.Tap("SceneGamePlay/AssistBar/BtnSkip");
    EXPECT_EQ(game.N("World/SceneGamePlay/PopupSkip/Card").GetAnimator()->Pose(), engine::AnimPose{});
    game.Tap("SceneGamePlay/PopupSkip/Card/BtnClose");
    Type(Answer());
    game.StepFrames(2);
    EXPECT_EQ(game.Text("SceneGamePlay/Coins/Count"),
              std::to_string(Globals::DefaultCoins + Globals::CoinsBonusFolSolving));
}

}  // namespace
}  // namespace velkaro::testing
