// Laying out a level: the slot row, the keyboard, the shuffled word, and what a level restores
// from storage (revealed letters, a bought clue).
#include <algorithm>

#include "game/GameplayFixture.h"
#include "levels/LevelTable.h"

namespace velkaro::testing {
namespace {

using engine::Node;

// The tests lay out levels and compare the result with exact numbers: slot positions, key sizes,
// the shuffled word and whatever was restored from storage. Stored reveals or a clue go in before
// LaunchAt, and the outcome is read from the nodes, the controller's answer keys and Globals. To
// reach another level in a running game, Globals::SetCurrentLevel comes first and ShowNextQuestion
// second, because the layout uses the level that is current at that moment.
std::vector<float> SlotXs(GamePlayHandler& g)
{
    std::vector<float> xs;
    for (Node* n : g.AnswerKeyNodes()) xs.push_back(n->Rect.Position.X);
    return xs;
}

// Scans from level 1, the first valid number, and returns -1 when no word has that length, so
// callers check the result before launching.
int FirstLevelOfLength(size_t length)
{
    for (int n = 1; n <= Globals::NumTotalLevels; ++n)
        if (LevelTable()[n].Question.size() == length) return n;
    return -1;
}

TEST_F(GameplayTest, AFiveLetterWordLaysItsSlotsFrom210InTheThousandWideArea)
{
    LaunchAt(1);
    ASSERT_FLOAT_EQ(game.N("SceneGamePlay/AnswerKeyArea").Rect.Width(), 1000.0f);
    // Five slots of 100 with gaps of 20 take 5 * 120 - 20 = 580, and (1000 - 580) / 2 = 210 is
    // left on either side.
    EXPECT_THAT(SlotXs(Controller()), ::testing::ElementsAre(210, 330, 450, 570, 690));
    for (Node* n : Controller().AnswerKeyNodes()) {
        EXPECT_FLOAT_EQ(n->Rect.Position.Y, -50.0f);
        EXPECT_FLOAT_EQ(n->Rect.Width(), 100.0f) << "slots keep the template's size";
    }
    // Zero means that no special width is in force and the slots keep the template's size.
    EXPECT_EQ(Globals::AnswerKeyWidth, 0);
}

TEST_F(GameplayTest, SixAndNineLetterWordsCentreTheirRows)
{
    const int six = FirstLevelOfLength(6);
    ASSERT_GT(six, 0);
    LaunchAt(six);
    // Six slots take 6 * 120 - 20 = 700, which leaves 150 on either side.
    EXPECT_FLOAT_EQ(SlotXs(Controller()).front(), 150.0f);

    Globals::SetCurrentLevel(10);  // the first nine-letter word
    Controller().ShowNextQuestion();
    game.StepFrames(2);
    auto xs = SlotXs(Controller());
    ASSERT_EQ(xs.size(), 9u);
    // At 100 wide, nine slots would take 1060 and overflow the area. At 90 they take 9 * 110 - 20
    // = 970, so the row starts at 15 and its last slot at 15 + 8 * 110 = 895.
    EXPECT_FLOAT_EQ(xs.front(), 15.0f);
    EXPECT_FLOAT_EQ(xs.back(), 895.0f);
    EXPECT_EQ(Globals::AnswerKeyWidth, 90);
    for (Node* n : Controller().AnswerKeyNodes()) EXPECT_EQ(n->Rect.Size, (engine::Vec2{90, 90}));
}

TEST_F(GameplayTest, TheKeyboardFillsAThousandAndEightyWideRowWithKeysOf91By101)
{
    LaunchAt(1);
    EXPECT_TRUE(game.Log().Contains(engine::LogLevel::Info, "Total width: 1080, KeyWidth: 91"));
    const char* rows[] = {"Row1", "Row2", "Row3"};
    // The figures fit gaps of 15 between keys of 91. Ten keys take 1045 and leave 17.5 on either
    // side, nine take 939 and leave 70.5, and both halves are rounded up.
    const float firstX[] = {18, 71, 71};
    const size_t counts[] = {10, 9, 9};
    for (int r = 0; r < 3; ++r) {
        Node& row = game.N(std::string("SceneGamePlay/KeyboardArea/") + rows[r]);
        ASSERT_EQ(row.ChildCount(), counts[r]) << rows[r];
        EXPECT_FLOAT_EQ(row.Child(0).Rect.Position.X, firstX[r]) << rows[r];
        // Writing k + 1 on the left avoids subtracting from an unsigned count, which would wrap
        // around for an empty row.
        for (size_t k = 0; k + 1 < row.ChildCount(); ++k)
            EXPECT_FLOAT_EQ(row.Child(k + 1).Rect.Position.X - row.Child(k).Rect.Position.X, 106.0f);
        for (size_t k = 0; k < row.ChildCount(); ++k) EXPECT_EQ(row.Child(k).Rect.Size, (engine::Vec2{91, 101}));
    }
    Node& row1 = game.N("SceneGamePlay/KeyboardArea/Row1");
    EXPECT_FLOAT_EQ(row1.Child(9).Rect.Position.X + 91, 1063.0f);
}

TEST_F(GameplayTest, AThousandWideFirstRowGivesKeysOf83)
{
    game.Settings().SetInt("selectedLanguage", 1);
    // LaunchAt cannot be used here: the row has to be narrowed after the scene exists but before
    // the frame that measures it.
    game.Launch();
    game.N("SceneGamePlay/KeyboardArea/Row1").Rect.Size.X = 1000;  // measured one frame after the start
    game.Step();
    game.Tap("SceneMenu/BtnPlay");
    game.StepFrames(3);
    EXPECT_TRUE(game.Log().Contains(engine::LogLevel::Info, "Total width: 1000, KeyWidth: 83"));
    EXPECT_EQ(Globals::KeyboardKeyWidth, 83);
    EXPECT_FLOAT_EQ(game.N("SceneGamePlay/KeyboardArea/Row1").Child(0).Rect.Position.X, 18.0f);
    // With keys of 83 and gaps of 15, nine keys take 867 of the 1000, which leaves 66.5 on either
    // side, rounded up to 67.
    EXPECT_FLOAT_EQ(game.N("SceneGamePlay/KeyboardArea/Row2").Child(0).Rect.Position.X, 67.0f);
}

TEST_F(GameplayTest, TheThirdRowHasResetAndDeleteKeysThatShowPictures)
{
    LaunchAt(1);
    Node& row3 = game.N("SceneGamePlay/KeyboardArea/Row3");
    auto* reset = row3.Child(0).Get<KeyboardHandler>();
    auto* remove = row3.Child(8).Get<KeyboardHandler>();
    EXPECT_EQ(reset->Letter(), "@");
    EXPECT_EQ(reset->Type(), KeyType::Reset);
    EXPECT_EQ(remove->Letter(), "#");
    EXPECT_EQ(remove->Type(), KeyType::Delete);
    // The marks @ and # merely tell the keys apart; the text is switched off, so a player sees the
    // picture instead.
    EXPECT_FALSE(row3.Child(0).FindChild("TextContainer")->ActiveSelf());
    EXPECT_TRUE(row3.Child(0).FindChild("ResetImageContainer")->ActiveSelf());
    EXPECT_TRUE(row3.Child(8).FindChild("DeleteImageContainer")->ActiveSelf());
    EXPECT_EQ(row3.Child(1).Get<KeyboardHandler>()->Type(), KeyType::Text);
    EXPECT_TRUE(row3.Child(1).FindChild("TextContainer")->ActiveSelf());
}

TEST_F(GameplayTest, TheShownWordIsAlwaysARearrangementThatDiffersFromTheAnswer)
{
    LaunchAt(1);
    // The millisecond tick does not move within a frame, so repeated shuffles here also prove
    // that a retry gets a generator of its own.
    for (int n = 1; n <= Globals::NumTotalLevels; ++n) {
        Globals::SetCurrentLevel(n);
        for (int round = 0; round < 20; ++round) {
            // No frame runs between these calls, so the shuffles of all rounds happen within the
            // same tick.
            Controller().ShowNextQuestion();
            std::string shown = Shown(), answer = Answer();
            // The order is compared before sorting, which destroys it. Once sorted, equal strings
            // prove that no letter was lost, added or changed.
            ASSERT_NE(shown, answer) << "level " << n;
            std::sort(shown.begin(), shown.end());
            std::sort(answer.begin(), answer.end());
            ASSERT_EQ(shown, answer) << "level " << n;
        }
    }
}

TEST_F(GameplayTest, StoredRevealsAreRestoredWithTheirCount)
{
    // Positions count from zero and are separated by spaces, so A and L of CAMEL are shown.
    game.Settings().SetString("revealedPos", "1 4");
    LaunchAt(1);
    const auto& keys = Controller().AnswerKeys();
    for (int pos = 0; pos < 5; ++pos) {
        const bool revealed = pos == 1 || pos == 4;
        EXPECT_EQ(keys[pos].IsRevealed, revealed) << pos;
        EXPECT_EQ(SlotLabel(pos).Text, revealed ? keys[pos].CorrectLetter : "") << pos;
        if (revealed) {
            EXPECT_EQ(Slot(pos).Get<engine::Image>()->Tint, AnswerKeyHandler::RevealedTint);
        }
    }
    EXPECT_EQ(Controller().RevealCount(), 2);
    EXPECT_EQ(game.Text("SceneGamePlay/AssistBar/BtnReveal/BtnRevealRedCircle"), "2");
}

struct StoredReveals {
    const char* Stored;
    // The number charged against the limit of four, which can differ from the number of slots
    // revealed: "9 0" counts two but reveals one, and "0 1 2 3 4" reveals five but counts four.
    int Count;
    std::vector<int> Revealed;
    friend void PrintTo(const StoredReveals& s, std::ostream* os) { *os << '"' << s.Stored << '"'; }
};

class DamagedReveals : public GameplayTest, public ::testing::WithParamInterface<StoredReveals> {};

TEST_P(DamagedReveals, NeverBreakTheLevelOrLiftTheLimit)
{
    game.Settings().SetString("revealedPos", GetParam().Stored);
    LaunchAt(1);
    EXPECT_EQ(Controller().RevealCount(), GetParam().Count);
    std::vector<int> revealed;
    // The keys are walked in slot order, so the expected positions are listed in ascending order
    // whatever the stored order was.
    for (const auto& k : Controller().AnswerKeys())
        if (k.IsRevealed) revealed.push_back(k.Pos);
    EXPECT_EQ(revealed, GetParam().Revealed);
    EXPECT_EQ(Controller().AnswerKeys().size(), 5u) << "the level was laid out";
}

// Text that is no number, doubled spaces and a trailing space add nothing, and -1 is dropped
// without being counted. A 9 lies past the last slot and reveals nothing, yet still counts.
INSTANTIATE_TEST_SUITE_P(Gameplay, DamagedReveals,
                         ::testing::Values(StoredReveals{"1 x 4", 2, {1, 4}}, StoredReveals{"2  3", 2, {2, 3}},
                                           StoredReveals{"-1 3", 1, {3}}, StoredReveals{"9 0", 2, {0}},
                                           StoredReveals{"0 1 2 3 4", 4, {0, 1, 2, 3, 4}}, StoredReveals{"junk", 0, {}},
                                           StoredReveals{"3 ", 1, {3}}));

TEST_F(GameplayTest, FourStoredRevealsDissolveTheRevealButtonAndHideItsBadge)
{
    game.Settings().SetString("revealedPos", "0 2 3 4");
    LaunchAt(1);
    // The button dissolves over time, so the test waits until the factor has reached its end value
    // of 1.
    game.StepSeconds(1.0);
    EXPECT_FLOAT_EQ(game.N("SceneGamePlay/AssistBar/BtnReveal").Get<engine::Dissolve>()->Factor, 1.0f);
    EXPECT_FALSE(game.Active("SceneGamePlay/AssistBar/BtnReveal/BtnRevealRedCircle"));
}

TEST_F(GameplayTest, ABoughtClueShowsAgainAfterARestartAndNotOnTheNextLevel)
{
    // The clue is stored as a level number, so it applies while that level is showing and needs no
    // clearing afterwards.
    game.Settings().SetInt("hintTakenForLevel", 12);
    LaunchAt(12);
    auto* hint = game.N("SceneGamePlay/HintText").Get<engine::TextLabel>();
    EXPECT_TRUE(hint->Enabled);
    EXPECT_EQ(hint->Text, Levels::Instance->AllLevels()[12].Hint);
    game.Restart();
    game.Step();
    game.Tap("SceneMenu/BtnPlay");
    game.StepFrames(3);
    // The label is looked up anew, because the pointer taken above belongs to the scene before the
    // restart.
    EXPECT_TRUE(game.N("SceneGamePlay/HintText").Get<engine::TextLabel>()->Enabled);
    Globals::SetCurrentLevel(13);
    GamePlayHandler::Instance->ShowNextQuestion();
    EXPECT_FALSE(game.N("SceneGamePlay/HintText").Get<engine::TextLabel>()->Enabled);
}

TEST_F(GameplayTest, LeavingTheScreenAndComingBackKeepsTheTypedLetters)
{
    LaunchAt(1);
    Type("CA");
    Node& screen = game.N("SceneGamePlay");
    // Hiding the screen ends its routines. If showing it again laid out the level a second time,
    // the typed letters would be gone.
    screen.SetActive(false);
    game.StepFrames(2);
    screen.SetActive(true);
    game.StepFrames(2);
    EXPECT_THAT(SlotTexts(), ::testing::ElementsAre("C", "A", "", "", ""));
}

}  // namespace
}  // namespace velkaro::testing
