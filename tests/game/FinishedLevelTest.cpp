// A level that is answered or solved is finished until the next one is laid out: every kind of
// entry and every assist does nothing and charges nothing, so the level pays its bonus or its
// milestone once and reports once. Each action of the table is tried after a typed answer on a
// fifth level (its answer pays 5 coins), after a Solve, and after a milestone answer (the reward
// popup up and the keyboard left visible).
#include "game/GameplayFixture.h"
#include "gameplay/PopupController.h"

namespace velkaro::testing {
namespace {

// How the level was finished before the action is tried. The launch level, the expected balance
// and the button that moves on all depend on it.
enum class Finish { Answered, Solved, Milestone };

// Declared ahead because Action points to members of the fixture, while the fixture takes an
// Action as its parameter.
class FinishedLevel;
// One row of the table: a label for the test's name and the member function to run. PrintTo makes
// a failure show that label instead of the raw bytes of the struct.
struct Action {
    const char* Name;
    void (FinishedLevel::*Do)();
    friend void PrintTo(const Action& a, std::ostream* os) { *os << a.Name; }
};
// Has to stay in the namespace of Finish, where GoogleTest finds it by argument-dependent lookup.
void PrintTo(Finish f, std::ostream* os)
{
    *os << (f == Finish::Answered ? "answered" : f == Finish::Solved ? "solved" : "milestone");
}

// Each test gets one pair of a finish and an action. The actions are public so that the table
// outside the class can take their addresses; several call the controller directly, to test its
// own refusal and not just a hidden button.
class FinishedLevel : public GameplayTest, public ::testing::WithParamInterface<std::tuple<Finish, Action>> {
public:
    // ---- the actions: what a key, a tap, a button, a popup or a video's close would run ----------
    void TypeALetter() { Type("Q"); }
    // If the backspace got through, the retyped letter would complete the answer a second time and
    // the bonus with it. TapASlotAndRetypeIt tries the same through the first slot.
    void BackspaceAndRetypeTheLastLetter()
    {
        game.TypeKey(engine::Key::Backspace);
        game.Step();
        Type(Answer().substr(Answer().size() - 1));
    }
    void DeleteKey()
    {
        game.TypeKey(engine::Key::Delete);
        game.Step();
    }
    void TapASlotAndRetypeIt()
    {
        Slot(0).Get<AnswerKeyHandler>()->HandleClick();
        Type(Answer().substr(0, 1));
    }
    // A slot emptied by the tap would give the reveal something to fill, so both steps must be
    // refused.
    void TapASlotThenReveal()
    {
        Slot(1).Get<AnswerKeyHandler>()->HandleClick();
        Controller().Reveal();
    }
    void OnScreenLetter() { Key("Row1", 0); }
    void OnScreenDelete() { Key("Row3", 8); }
    void OnScreenReset() { Key("Row3", 0); }
    // The purchase is called even when the question opens no popup, so each of the two steps has
    // to refuse by itself. SkipForCoins works the same way.
    void ClueForCoins()
    {
        Controller().AskToShowHint();
        Controller().ShowHintForCoins();
    }
    void ClueForVideo() { Controller().ShowHintForVideo(); }
    // Calls what a watched video grants, without the video, for a grant that arrives when the
    // level is already finished.
    void ClueGrantedByAVideo() { Controller().ShowHint(); }
    void SkipForCoins()
    {
        Controller().AskToSkip();
        Controller().SkipLevelForCoins();
    }
    void SkipForVideo() { Controller().SkipLevelForVideo(); }
    void SkipGrantedByAVideo() { Controller().SkipLevel(); }
    void SolveAndConfirm()
    {
        Controller().AskToSolve();
        Globals::PopupType = PopupTypes::Solve;  // the popup's yes, had it opened
        game.N("SceneGamePlay/Popup").Get<PopupController>()->YesBtnClicked();
    }
    void RevealALetter() { Controller().Reveal(); }
    void ShuffleTheLetters() { Controller().ShuffleButton(); }

protected:
    // Finds a key by its position in the row, so reordering the keys changes what the callers
    // press: in Row3, 0 is reset and 8 is delete.
    void Key(const char* row, int index)
    {
        auto* key = game.N(std::string("SceneGamePlay/KeyboardArea/") + row).Child(index).Get<KeyboardHandler>();
        key->KeyPressed();  // what a press runs (the keyboard may be hidden)
    }
    int Reports() { return static_cast<int>(game.Platform().RecordedAnalytics().EventsNamed("level_complete").size()); }
    // The letters the controller holds, kept apart from the texts the slots show, so that a change
    // to just one of them is noticed.
    std::vector<std::string> Records()
    {
        std::vector<std::string> out;
        for (const auto& key : Controller().AnswerKeys()) out.push_back(key.EnteredLetter);
        return out;
    }

    // Everything an action must leave as it was.
    struct Snapshot {
        // The defaulted comparison takes in every field, so a new one is compared without more
        // work. Take fills the fields by position: keep both orders alike, since two swapped ints
        // would still compile.
        std::vector<std::string> Slots, Records;
        std::string Shown, Revealed;
        int Coins, Level, Hinted, VideoCount, Shows, Reports, CompletionSounds;
        bool Popups;
        friend bool operator==(const Snapshot&, const Snapshot&) = default;
    };
    Snapshot Take()
    {
        return {SlotTexts(),
                Records(),
                Shown(),
                Globals::RevealedPositions(),
                Globals::TotalCoins(),
                Globals::CurrentLevel(),
                Globals::HintTakenForLevel(),
                Globals::ContinueForVideoCount,
                game.Platform().ScriptedAds().ShowCount(),
                Reports(),
                ClipPlays(Controller().SndLevelCompleted),
                game.Active("SceneGamePlay/Popup") || game.Active("SceneGamePlay/PopupHint") ||
                    game.Active("SceneGamePlay/PopupSkip")};
    }
};

// Finishes a level, tries one action, compares the state before and after, then moves on. The last
// part matters too: a refusal must not block the way to the next level.
TEST_P(FinishedLevel, RefusesTheActionAndStillMovesOnOnceWithOneReport)
{
    const auto [finish, action] = GetParam();
    game.Settings().SetInt("hasRated", 1);
    LaunchAt(finish == Finish::Milestone ? 25 : 15);
    Globals::ContinueForVideoCount = 0;  // a video is loaded and would be offered
    game.StepFrames(3);
    if (finish == Finish::Solved) {
        // Solves through the real button and popup, so the price is charged as in play.
        game.Tap("SceneGamePlay/AssistBar/BtnSolve");
        game.Tap("SceneGamePlay/Popup/Card/BtnYes");
    } else {
        Type(Answer());
    }
    // An assertion, because on an unfinished level the action would be allowed and the later
    // checks would mean nothing.
    ASSERT_TRUE(Controller().IsLevelFinished());
    // From 30 coins, the answer on level 15 adds 5, making 35, and Solve takes 20, leaving 10.
    // Level 25 still shows 30, as its reward is paid on collecting.
    const int coinsWhenFinished = finish == Finish::Answered ? 35 : finish == Finish::Solved ? 10 : 30;
    ASSERT_EQ(Globals::TotalCoins(), coinsWhenFinished);
    const Snapshot before = Take();

    (this->*action.Do)();
    game.StepFrames(3);  // a video, had one been shown, closes and is granted
    const Snapshot after = Take();
    // The single checks name the part that changed; the whole comparison at the end also covers
    // the fields without a check of their own, such as the revealed positions and the popups.
    EXPECT_EQ(after.Slots, before.Slots);
    EXPECT_EQ(after.Records, before.Records);
    EXPECT_EQ(after.Coins, before.Coins) << "nothing charged, no bonus paid again";
    EXPECT_EQ(after.Level, before.Level);
    EXPECT_EQ(after.Reports, before.Reports) << "no second level_complete";
    EXPECT_EQ(after.CompletionSounds, before.CompletionSounds);
    EXPECT_TRUE(after == before) << "the level is left exactly as it was finished";

    if (finish == Finish::Milestone)
        game.Tap("SceneGamePlay/PopupReward/Card/BtnCollect");
    else
        game.Tap("SceneGamePlay/BtnNextQuestion");
    const int level = finish == Finish::Milestone ? 25 : 15;
    EXPECT_EQ(Globals::CurrentLevel(), level + 1);
    // Collecting adds the milestone's 20 coins, so level 25 ends at 50. The other two balances
    // stay at 35 and 10, because moving on pays nothing.
    EXPECT_EQ(Globals::TotalCoins(), coinsWhenFinished + (finish == Finish::Milestone ? 20 : 0));
    const auto reports = game.Platform().RecordedAnalytics().EventsNamed("level_complete");
    ASSERT_EQ(reports.size(), 1u);
    // Parameters are read by position, so their order in the event matters. The skipped flag must
    // be false even after the skip actions, since those were refused.
    EXPECT_EQ(reports[0].Parameters[1], (engine::AnalyticsParameter{"level", level}));
    EXPECT_EQ(reports[0].Parameters[5], (engine::AnalyticsParameter{"autoSolved", finish == Finish::Solved}));
    EXPECT_EQ(reports[0].Parameters[6], (engine::AnalyticsParameter{"skipped", false}));
    EXPECT_FALSE(Controller().IsLevelFinished()) << "the next level takes entry again";
}

// A new kind of entry or assist needs a method above and a row here. The name becomes part of a
// test name, so it must be unique and made of letters and digits.
const Action kActions[] = {
    {"TypeALetter", &FinishedLevel::TypeALetter},
    {"BackspaceAndRetypeTheLastLetter", &FinishedLevel::BackspaceAndRetypeTheLastLetter},
    {"DeleteKey", &FinishedLevel::DeleteKey},
    {"TapASlotAndRetypeIt", &FinishedLevel::TapASlotAndRetypeIt},
    {"TapASlotThenReveal", &FinishedLevel::TapASlotThenReveal},
    {"OnScreenLetter", &FinishedLevel::OnScreenLetter},
    {"OnScreenDelete", &FinishedLevel::OnScreenDelete},
    {"OnScreenReset", &FinishedLevel::OnScreenReset},
    {"ClueForCoins", &FinishedLevel::ClueForCoins},
    {"ClueForVideo", &FinishedLevel::ClueForVideo},
    {"ClueGrantedByAVideo", &FinishedLevel::ClueGrantedByAVideo},
    {"SkipForCoins", &FinishedLevel::SkipForCoins},
    {"SkipForVideo", &FinishedLevel::SkipForVideo},
    {"SkipGrantedByAVideo", &FinishedLevel::SkipGrantedByAVideo},
    {"SolveAndConfirm", &FinishedLevel::SolveAndConfirm},
    {"RevealALetter", &FinishedLevel::RevealALetter},
    {"ShuffleTheLetters", &FinishedLevel::ShuffleTheLetters},
};

// Three finishes times 17 actions make 51 tests, named like Solved_DeleteKey, so a failure tells
// which pair broke.
INSTANTIATE_TEST_SUITE_P(Gameplay, FinishedLevel,
                         ::testing::Combine(::testing::Values(Finish::Answered, Finish::Solved, Finish::Milestone),
                                            ::testing::ValuesIn(kActions)),
                         [](const auto& info) {
                             const Finish f = std::get<0>(info.param);
                             return std::string(f == Finish::Answered ? "Answered"
                                                : f == Finish::Solved ? "Solved"
                                                                      : "Milestone") +
                                    "_" + std::get<1>(info.param).Name;
                         });

}  // namespace
}  // namespace velkaro::testing
