// Laying out a level: the slot row, the keyboard, the shuffled word, and what a level restores
// from storage (revealed letters, a bought clue).
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/GameplayFixture.h"
#include "gameplay/KeyboardCreator.h"
#include "levels/LevelTable.h"

namespace velkaro::testing {
namespace {

using engine::Node;

// ---- the row rule ---------------------------------------------------------------------------
// Slots and keys stand in rows laid out by one rule: n boxes k wide with gaps of s, the middle
// box (odd n) or the middle gap (even n) on the centre line of a row w wide, every division
// truncating, term by term. The expected layouts below come from it and from the sizes the scene
// and the behaviours give, never from numbers copied off a run.

// Where the rule puts a row's first box (its left edge, from the row's left edge).
int FirstX(int w, int k, int s, int n)
{
    if (n % 2 == 1) return w / 2 - k / 2 - (n / 2) * (k + s);
    return w / 2 - s / 2 - (n / 2) * k - s * (n / 2 - 1);
}

// A laid-out row against the rule: every box where the rule puts it, and, as a check on the rule
// itself, the row's middle within a unit of the centre line (the truncations cost at most that).
void ExpectRow(const std::vector<float>& xs, int w, int k, int s, const std::string& what)
{
    const int n = static_cast<int>(xs.size());
    ASSERT_GT(n, 0) << what;
    for (int i = 0; i < n; ++i)
        EXPECT_FLOAT_EQ(xs[i], float(FirstX(w, k, s, n) + i * (k + s))) << what << ", box " << i;
    const float middle = n % 2 == 1 ? xs[n / 2] + k / 2.0f : xs[n / 2] - s / 2.0f;
    EXPECT_NEAR(middle, w / 2.0f, 1.0f) << what << ": the row is centred";
}

std::vector<float> Xs(const std::vector<Node*>& nodes)
{
    std::vector<float> xs;
    for (const Node* n : nodes) xs.push_back(n->Rect.Position.X);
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

// ---- answer slots -----------------------------------------------------------------------------

// Every word length the catalogue holds: one row of slots at y = -50, 100 wide at the template's
// size, or 90 x 90 for nine letters, centred on the area whatever its length.
TEST_F(GameplayTest, TheSlotsOfEveryWordLengthStandInOneRowCentredOnTheirArea)
{
    LaunchAt(1);
    const Node& area = game.N("SceneGamePlay/AnswerKeyArea");
    const int w = static_cast<int>(std::nearbyint(area.Rect.Width()));
    const int s = Controller().HorizontalSpacing;
    const engine::Vec2 templateSize = Controller().AnswerKey()->Rect.Size;
    for (size_t length = 5; length <= 9; ++length) {
        const std::string what = std::to_string(length) + " letters";
        const int level = FirstLevelOfLength(length);
        ASSERT_GT(level, 0) << what;
        Globals::SetCurrentLevel(level);
        Controller().ShowNextQuestion();
        game.StepFrames(2);  // the slots' own start sizes them

        const bool nine = length == 9;
        const int k = nine ? 90 : 100;
        ASSERT_EQ(Controller().AnswerKeyNodes().size(), length) << what;
        ExpectRow(Xs(Controller().AnswerKeyNodes()), w, k, s, what);
        const engine::Vec2 size = nine ? engine::Vec2{90, 90} : templateSize;
        for (const Node* n : Controller().AnswerKeyNodes()) {
            EXPECT_FLOAT_EQ(n->Rect.Position.Y, -50.0f) << what;
            EXPECT_EQ(n->Rect.Size, size) << what;
        }
        EXPECT_FLOAT_EQ(size.X, float(k)) << what << ": a slot is as wide as the row gives it";
        EXPECT_EQ(Globals::AnswerKeyWidth, nine ? 90 : 0) << what;
    }
}

// ---- the on-screen keyboard -------------------------------------------------------------------

struct FirstRow {
    const char* What;
    float Width;  // 0: as the scene lays it out
    int Whole;    // the width the keyboard measures; 0: the scene's, which is whole
    friend void PrintTo(const FirstRow& r, std::ostream* os) { *os << r.What; }
};

class KeyboardRows : public GameplayTest, public ::testing::WithParamInterface<FirstRow> {};

// Ten keys and eleven gaps fill the measured first row exactly; every row is centred on it, its
// keys in the order of its row string, each key k wide and k + 10 high.
TEST_P(KeyboardRows, FillTheFirstRowWithTenKeysAndElevenGapsAndCentreEveryRow)
{
    game.Settings().SetInt("selectedLanguage", Globals::LangAmerican);
    game.Launch();
    Node& row1 = game.N("SceneGamePlay/KeyboardArea/Row1");
    if (GetParam().Width > 0) row1.Rect.Size.X = GetParam().Width;  // measured one frame after the start
    const float width = row1.Rect.Width();
    game.Step();
    game.Tap("SceneMenu/BtnPlay");
    game.StepFrames(3);

    const auto& creator = *game.N("SceneGamePlay/KeyboardArea").Get<KeyboardCreator>();
    int w = GetParam().Whole;
    if (w == 0) {
        ASSERT_EQ(width, std::floor(width)) << "the scene's row is a whole number of units wide";
        w = static_cast<int>(width);
    }
    EXPECT_EQ(creator.TotalWidth(), w);
    const int s = creator.HorizontalSpacing;
    const int k = (w - 11 * s) / 10;
    EXPECT_LE(10 * k + 11 * s, w) << "ten keys and eleven gaps fit";
    EXPECT_GT(10 * (k + 1) + 11 * s, w) << "and a wider key would not";
    EXPECT_EQ(Globals::KeyboardKeyWidth, k);

    const std::pair<const char*, std::string> rows[] = {
        {"Row1", creator.Row1keys}, {"Row2", creator.Row2keys}, {"Row3", creator.Row3keys}};
    for (const auto& [name, keys] : rows) {
        Node& row = game.N(std::string("SceneGamePlay/KeyboardArea/") + name);
        ASSERT_EQ(row.ChildCount(), keys.size()) << name;
        std::vector<Node*> nodes;
        for (size_t i = 0; i < row.ChildCount(); ++i) {
            Node& key = row.Child(i);
            nodes.push_back(&key);
            EXPECT_EQ(key.Get<KeyboardHandler>()->Letter(), std::string(1, keys[i])) << name << ", key " << i;
            EXPECT_EQ(key.Rect.Size, (engine::Vec2{float(k), float(k + 10)})) << name << ", key " << i;
        }
        ExpectRow(Xs(nodes), w, k, s, name);
    }
}

INSTANTIATE_TEST_SUITE_P(Gameplay, KeyboardRows,
                         ::testing::Values(FirstRow{"the scene's own", 0, 0}, FirstRow{"a thousand wide", 1000, 1000},
                                           FirstRow{"a half below an even number", 1080.5f, 1080},
                                           FirstRow{"a half above an odd number", 1081.5f, 1082}));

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
