// "Move progress" through the real scene: the side menu shows this device's code and copies it;
// a code from another device, typed, pasted or entered in a browser's own field, shows what it
// holds beside what is here and replaces the progress only on Yes, in one save that survives a
// kill; the level, its spelling, reveals, clue, finish, theme and sound come up at once as a
// start would show them, and nothing is paid or reported by the move. A code that cannot be used
// says why and changes nothing.
#include "game/GameplayFixture.h"
#include "platform/headless/RecordingServices.h"
#include "platform/render/AccessibleTree.h"
#include "platform/render/SelfVoicing.h"
#include "screens/CodeField.h"
#include "screens/MoveProgress.h"
#include "screens/ThemeHandler.h"
#include "state/ProgressTransfer.h"
#include "state/TransferCode.h"
#include "support/KillNine.h"

namespace velkaro::testing {
namespace {

constexpr const char* Popup = "SceneGamePlay/PopupMoveProgress";
constexpr const char* CodePage = "SceneGamePlay/PopupMoveProgress/Card/CodePage";
constexpr const char* EntryPage = "SceneGamePlay/PopupMoveProgress/Card/EntryPage";
constexpr const char* ConfirmPage = "SceneGamePlay/PopupMoveProgress/Card/ConfirmPage";

// The other device's progress: level 37 in British spelling, dark, silent, three letters
// revealed and the clue bought, the first milestone paid.
TransferredProgress FromTheOtherDevice()
{
    TransferredProgress p;
    p.CurrentLevel = 37;
    p.Coins = 120;
    p.Language = Globals::LangBritish;
    p.IsSoundOn = false;
    p.ThemeChosen = true;
    p.IsDarkTheme = true;
    p.HasRated = true;
    p.GiftPeriodStart = engine::LocalDateTime::FromCivil(2026, 3, 5, 14, 7, 9);
    p.RevealedPositions = {3, 0, 4};
    p.HintTaken = true;
    p.BonusGivenOnLevel = 25;
    return p;
}

class MoveProgressTest : public GameplayTest {
protected:
    // This device: level 12, 45 coins, American, light, sound on.
    void LaunchHere(int level = 12, int language = Globals::LangAmerican)
    {
        game.SetWallClock(2026, 3, 6, 9, 0, 0);
        game.Settings().SetInt("coins", 45);
        LaunchAt(level, language);
    }
    void OpenMoveProgress()
    {
        game.Tap("SceneGamePlay/BtnMenu");
        game.StepSeconds(0.4);
        game.Tap("SceneGamePlay/Sidebar/Panel/ItemMoveProgress");
        game.StepSeconds(0.4);
    }
    void TypeCode(const std::string& code)
    {
        for (char c : code) {
            if (c == '-') continue;
            game.TypeKey(c >= 'A' && c <= 'Z' ? engine::Key::Letter(c) : c);
            game.Step();
        }
    }
    void PressEnter()
    {
        game.TypeKey(engine::Key::Return);
        game.Step();
    }
    void EnterCode(const std::string& code)
    {
        OpenMoveProgress();
        game.Tap(std::string(CodePage) + "/BtnEnterCode");
        TypeCode(code);
        PressEnter();
    }
    std::string Problem() { return game.Text(std::string(EntryPage) + "/Problem"); }
    TransferredProgress Stored() { return ProgressTransfer::Read(game.Settings()); }
    size_t Reports() { return game.Platform().RecordedAnalytics().Events().size(); }
};

TEST_F(MoveProgressTest, TheSideMenuShowsThisDevicesCodeAndCopiesIt)
{
    game.Settings().SetString("revealedPos", "2");
    game.Settings().SetInt("hintTakenForLevel", 12);
    LaunchHere();
    OpenMoveProgress();

    ASSERT_TRUE(game.Active(CodePage));
    EXPECT_FALSE(game.Active("SceneGamePlay/Sidebar")) << "the side menu gave way";
    const std::string shown = game.Text(std::string(CodePage) + "/CodeBox/Code");
    const TransferCode::Reading read = TransferCode::Decode(shown);
    ASSERT_TRUE(read.Progress) << shown << ": " << read.Message;
    EXPECT_EQ(read.Progress->CurrentLevel, 12);
    EXPECT_EQ(read.Progress->Coins, 45);
    EXPECT_EQ(read.Progress->RevealedPositions, std::vector<int>{2});
    EXPECT_TRUE(read.Progress->HintTaken);
    EXPECT_EQ(*read.Progress, Stored());

    game.Tap(std::string(CodePage) + "/BtnCopy");
    EXPECT_EQ(game.Platform().RecordedClipboard().Copied(), std::vector<std::string>{shown});
    EXPECT_EQ(game.Text(std::string(CodePage) + "/BtnCopy"), "Copied");

    game.TypeKey(engine::Key::Escape);  // the cross
    game.Step();
    EXPECT_FALSE(game.Active(Popup));
    EXPECT_TRUE(game.Active("SceneGamePlay/KeyboardArea")) << "back on the level";
}

TEST_F(MoveProgressTest, ACopyTheClipboardRefusesSaysSo)
{
    LaunchHere();
    game.Platform().RecordedClipboard().Refuse = true;
    OpenMoveProgress();
    game.TypeKey(engine::Key::Return);  // Copy is the page's main button
    game.Step();
    EXPECT_EQ(game.Text(std::string(CodePage) + "/BtnCopy"), "Not copied");
    EXPECT_TRUE(game.Log().Contains(engine::LogLevel::Error, "could not be put on the clipboard"));
}

TEST_F(MoveProgressTest, ATypedCodeShowsWhatItHoldsAndReplacesTheProgressOnlyOnYes)
{
    LaunchHere();
    const int savesBefore = game.Settings().SaveCount();
    const size_t reportsBefore = Reports();
    EnterCode(TransferCode::Encode(FromTheOtherDevice()));

    ASSERT_TRUE(game.Active(ConfirmPage)) << Problem();
    EXPECT_EQ(game.Text(std::string(ConfirmPage) + "/Question"), "Level 37, 120 coins -\nreplace level 12, 45 coins?");
    game.Tap(std::string(ConfirmPage) + "/BtnNo");
    EXPECT_TRUE(game.Active(EntryPage)) << "No goes back to the code typed";
    EXPECT_EQ(Globals::CurrentLevel(), 12);
    EXPECT_EQ(game.Settings().SaveCount(), savesBefore) << "nothing written before Yes";

    PressEnter();  // checked again
    ASSERT_TRUE(game.Active(ConfirmPage));
    PressEnter();  // Yes
    game.Step();

    EXPECT_EQ(Stored(), FromTheOtherDevice());
    EXPECT_FALSE(game.Active(Popup));
    EXPECT_EQ(game.Text("SceneGamePlay/LevelPill/LevelText"), "Level 37");
    EXPECT_EQ(Controller().RevealCount(), 3);
    for (int pos : {3, 0, 4}) EXPECT_EQ(SlotLabel(pos).Text, std::string(1, Answer()[pos])) << pos;
    EXPECT_TRUE(Controller().IsHintTaken());
    EXPECT_EQ(game.N("Background").Get<engine::Image>()->Tint, ThemeHandler::DarkTint);
    EXPECT_FLOAT_EQ(game.Platform().RecordedAudio().MasterVolume(), 0.0f);
    EXPECT_TRUE(game.Active("SceneGamePlay/TopToast"));
    EXPECT_EQ(game.Text("SceneGamePlay/TopToast"), "Moved here: level 37, 120 coins");
    EXPECT_EQ(Globals::TotalCoins(), 120) << "the move pays and charges nothing";
    EXPECT_EQ(Reports(), reportsBefore) << "and reports nothing";
}

// The catalogue spells a word once a run; a code in the other spelling brings the level as a
// start would show it: HONOUR (level 9) shown here in British comes back as HONOR, and HONOR as
// HONOUR with its sixth letter revealed.
TEST_F(MoveProgressTest, TheLevelComesInTheSpellingTheCodeHolds)
{
    LaunchHere(9, Globals::LangBritish);
    ASSERT_EQ(Answer(), "HONOUR");
    TransferredProgress p;
    p.CurrentLevel = 9;
    p.Language = Globals::LangAmerican;
    EnterCode(TransferCode::Encode(p));
    PressEnter();
    game.Step();
    EXPECT_EQ(Answer(), "HONOR");
    EXPECT_EQ(Controller().AnswerKeyNodes().size(), 5u);

    p.Language = Globals::LangBritish;
    p.RevealedPositions = {5};
    EnterCode(TransferCode::Encode(p));
    PressEnter();
    game.Step();
    EXPECT_EQ(Answer(), "HONOUR");
    ASSERT_EQ(Controller().AnswerKeyNodes().size(), 6u);
    EXPECT_EQ(SlotLabel(5).Text, "R");
}

TEST_F(MoveProgressTest, AMilestoneAnsweredElsewhereWaitsHereForItsRewardPaidOnce)
{
    LaunchHere();
    TransferredProgress p;
    p.CurrentLevel = 50;
    p.Coins = 60;
    p.Language = Globals::LangAmerican;
    p.BonusGivenOnLevel = 50;
    p.Finished = LevelFinish::How::RewardWaiting;
    EnterCode(TransferCode::Encode(p));
    PressEnter();
    game.Step();

    EXPECT_TRUE(game.Active("SceneGamePlay/PopupReward"));
    EXPECT_TRUE(Controller().IsLevelFinished());
    game.Tap("SceneGamePlay/PopupReward/Card/BtnCollect");
    EXPECT_EQ(Globals::TotalCoins(), 80);
    EXPECT_EQ(Globals::CurrentLevel(), 51);
    EXPECT_EQ(Globals::BonusGivenOnLevel(), 50) << "the next milestone is 75, not 51";
}

// The gift clock's flag never lowers itself; a code whose period began an hour ago lowers it, and
// one whose period is over raises it at once.
TEST_F(MoveProgressTest, TheGiftClockFollowsTheCodesGiftPeriod)
{
    game.Settings().SetString("lastGiftTime", "01-03-2026 08:00:00");  // long over: a gift waits here
    LaunchHere();
    game.StepSeconds(Globals::GiftCheckPeriodSeconds + 1);
    ASSERT_TRUE(Globals::IsGiftAvailableNow);
    TransferredProgress p = FromTheOtherDevice();
    p.GiftPeriodStart = engine::LocalDateTime::FromCivil(2026, 3, 6, 8, 0, 0);  // an hour before now
    EnterCode(TransferCode::Encode(p));
    PressEnter();
    EXPECT_FALSE(Globals::IsGiftAvailableNow);
    EXPECT_EQ(Globals::LastGiftTime(), "06-03-2026 08:00:00");

    p.GiftPeriodStart = engine::LocalDateTime::FromCivil(2026, 3, 5, 8, 0, 0);
    EnterCode(TransferCode::Encode(p));
    PressEnter();
    EXPECT_TRUE(Globals::IsGiftAvailableNow);
}

// A theme the other device's player never picked stays unpicked here: this system's is taken, as
// at a start.
TEST_F(MoveProgressTest, AThemeNeverPickedFollowsThisSystems)
{
    LaunchHere();
    game.Engine().SetPreferences({.ReducedMotion = false, .PrefersDark = true});
    TransferredProgress p;
    p.CurrentLevel = 20;
    p.Language = Globals::LangAmerican;
    EnterCode(TransferCode::Encode(p));
    PressEnter();
    game.Step();
    EXPECT_EQ(game.N("Background").Get<engine::Image>()->Tint, ThemeHandler::DarkTint);
    EXPECT_FALSE(Globals::IsThemeChosen());
    EXPECT_TRUE(Globals::IsDarkTheme());
}

TEST_F(MoveProgressTest, ACodeWithEveryLevelDoneShowsTheEnding)
{
    LaunchHere();
    TransferredProgress p;
    p.CurrentLevel = Globals::NumTotalLevels + 1;
    p.Language = Globals::LangAmerican;
    EnterCode(TransferCode::Encode(p));
    PressEnter();
    game.Step();
    EXPECT_TRUE(game.Active("SceneAllLevelsCompleted"));
    EXPECT_FALSE(game.Active("SceneGamePlay"));
}

// A new player's code holds no spelling: the game asks for one, as a start would, and lays the
// level out in it once the tutorial leads back.
TEST_F(MoveProgressTest, ACodeWithNoSpellingAsksForOneThenShowsItsLevel)
{
    LaunchHere(9);
    EnterCode(TransferCode::Encode(TransferredProgress{}));
    ASSERT_TRUE(game.Active(ConfirmPage));
    EXPECT_EQ(game.Text(std::string(ConfirmPage) + "/Question"), "Level 1, 30 coins -\nreplace level 9, 45 coins?");
    PressEnter();
    game.Step();
    ASSERT_TRUE(game.Active("SceneSelectLanguage"));
    EXPECT_FALSE(game.Log().Contains(engine::LogLevel::Error, "FixSpelling called without setting language"));

    game.Tap("SceneSelectLanguage/BtnBritish");
    game.StepSeconds(0.5);
    game.Tap("SceneHelp/GameIntroScreen/BtnNext");
    game.Tap("SceneHelp/ButtonsIntroScreen/BtnClose");
    game.StepFrames(3);
    ASSERT_TRUE(game.Active("SceneGamePlay"));
    EXPECT_EQ(game.Text("SceneGamePlay/LevelPill/LevelText"), "Level 1");
    EXPECT_EQ(Answer(), Levels::Instance->GetLevel(1).Question);
    EXPECT_EQ(Globals::TotalCoins(), 30);
}

struct BadCode {
    const char* Name;
    std::string (*Make)(const std::string& good);
    const char* Says;
};

void PrintTo(const BadCode& c, std::ostream* os)
{
    *os << c.Name;
}

const BadCode BadCodes[] = {
    {"nothing", [](const std::string&) { return std::string(); }, "Type the code"},
    {"one character changed",
     [](const std::string& good) {
         std::string bad = good;
         bad[7] = bad[7] == 'K' ? 'M' : 'K';
         return bad;
     },
     "damaged"},
    {"two neighbours swapped",
     [](const std::string& good) {
         std::string bad = good;
         size_t i = 1;
         while (bad[i] == bad[i + 1] || bad[i] == '-' || bad[i + 1] == '-') ++i;
         std::swap(bad[i], bad[i + 1]);
         return bad;
     },
     "damaged"},
    {"a character short", [](const std::string& good) { return good.substr(0, good.size() - 1); }, "missing"},
    {"an O typed", [](const std::string& good) { return "O" + good.substr(1); }, "There is no \"O\""},
};

class MoveProgressBadCode : public MoveProgressTest, public ::testing::WithParamInterface<BadCode> {};

TEST_P(MoveProgressBadCode, SaysWhatIsWrongAndChangesNothing)
{
    LaunchHere();
    const TransferredProgress before = Stored();
    const int savesBefore = game.Settings().SaveCount();
    EnterCode(GetParam().Make(TransferCode::Encode(FromTheOtherDevice())));

    EXPECT_TRUE(game.Active(EntryPage));
    EXPECT_FALSE(game.Active(ConfirmPage));
    EXPECT_NE(Problem().find(GetParam().Says), std::string::npos) << Problem();
    PressEnter();  // Enter again: the same refusal, never a question
    EXPECT_FALSE(game.Active(ConfirmPage));
    EXPECT_EQ(Stored(), before);
    EXPECT_EQ(game.Settings().SaveCount(), savesBefore);

    TypeCode("2");  // typing again takes the refusal away
    EXPECT_EQ(Problem(), "");
}

INSTANTIATE_TEST_SUITE_P(Codes, MoveProgressBadCode, ::testing::ValuesIn(BadCodes), [](const auto& info) {
    std::string name;
    for (const char* c = info.param.Name; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
    return name;
});

TEST_F(MoveProgressTest, TheFieldGroupsWhatIsTypedTakesBackspaceAndAPaste)
{
    LaunchHere();
    OpenMoveProgress();
    game.Tap(std::string(CodePage) + "/BtnEnterCode");
    const std::string field = std::string(EntryPage) + "/CodeField/Text";
    EXPECT_EQ(game.Text(field),
              "\xc2\xb7\xc2\xb7\xc2\xb7\xc2\xb7\xc2\xb7-\xc2\xb7\xc2\xb7\xc2\xb7\xc2\xb7\xc2\xb7-"
              "\xc2\xb7\xc2\xb7\xc2\xb7\xc2\xb7\xc2\xb7-\xc2\xb7\xc2\xb7\xc2\xb7\xc2\xb7\xc2\xb7");
    TypeCode("ABCDEF");
    EXPECT_EQ(game.Text(field).substr(0, 7), "ABCDE-F");
    game.TypeKey(engine::Key::Backspace);
    game.Step();
    EXPECT_EQ(game.Text(field).substr(0, 6), "ABCDE-");
    EXPECT_THAT(SlotTexts(), ::testing::Each("")) << "nothing typed reaches the level beneath";

    const std::string code = TransferCode::Encode(FromTheOtherDevice());
    game.Platform().RecordedClipboard().Holding = "  " + code + "\n";
    game.Tap(std::string(EntryPage) + "/BtnBack");
    game.Tap(std::string(CodePage) + "/BtnEnterCode");  // the field starts empty again
    game.PressKey(engine::Key::LeftCtrl);
    game.Step();
    game.TypeKey('v');
    game.Step();
    game.ReleaseKey(engine::Key::LeftCtrl);
    game.Step();
    EXPECT_EQ(game.Text(field), code);
    PressEnter();
    EXPECT_TRUE(game.Active(ConfirmPage));
}

// Tab, Enter and Escape as on every popup; the Enter that opens the entry page is not the field's.
TEST_F(MoveProgressTest, TheKeyboardAloneMovesThroughThePages)
{
    LaunchHere();
    OpenMoveProgress();
    for (int i = 0; i < 2; ++i) {  // Copy, then "Enter a code"
        game.TypeKey(engine::Key::Tab);
        game.Step();
    }
    game.PressKey(engine::Key::Return);  // held a few frames, as a person presses it
    game.StepFrames(3);
    game.ReleaseKey(engine::Key::Return);
    game.Step();
    ASSERT_TRUE(game.Active(EntryPage));
    EXPECT_EQ(Problem(), "") << "the Enter that opened the page checked nothing";
    game.TypeKey(engine::Key::Escape);
    game.Step();
    ASSERT_TRUE(game.Active(CodePage)) << "Escape is Back";

    game.Tap(std::string(CodePage) + "/BtnEnterCode");
    TypeCode(TransferCode::Encode(FromTheOtherDevice()));
    PressEnter();
    ASSERT_TRUE(game.Active(ConfirmPage)) << Problem();
    game.TypeKey(engine::Key::Escape);
    game.Step();
    ASSERT_TRUE(game.Active(EntryPage)) << "Escape is No";
    PressEnter();
    PressEnter();
    EXPECT_EQ(Globals::CurrentLevel(), 37);
}

// As in a browser: the platform's own field is laid over the game's while the entry page shows,
// and what the player types there is what is checked.
TEST_F(MoveProgressTest, APlatformsOwnFieldIsLaidOverTheGamesAndClosedWithThePage)
{
    game.Platform().UseOwnTextField(true);
    LaunchHere();
    engine::ScriptedTextField& own = game.Platform().ScriptedField();
    OpenMoveProgress();
    EXPECT_FALSE(own.IsOpen());
    game.Tap(std::string(CodePage) + "/BtnEnterCode");
    game.StepSeconds(0.5);  // the card has popped in
    ASSERT_TRUE(own.IsOpen());
    EXPECT_EQ(own.LastRequest().Label, "Transfer code");
    engine::Node& box = game.N(std::string(EntryPage) + "/CodeField");
    EXPECT_NEAR(own.Centre().X, box.CanvasCenter().X, 0.5f);
    EXPECT_NEAR(own.Centre().Y, box.CanvasCenter().Y, 0.5f);
    EXPECT_NEAR(own.Size().X, box.Rect.Size.X, 0.5f);

    const std::string code = TransferCode::Encode(FromTheOtherDevice());
    own.Type(code);
    game.Step();
    EXPECT_EQ(box.Get<CodeField>()->Symbols(), TransferCode::Normalise(code));
    EXPECT_EQ(game.Text(std::string(EntryPage) + "/CodeField/Text"), "") << "the platform's field shows the text";
    PressEnter();  // Enter is the game's, from the page as from a desktop
    ASSERT_TRUE(game.Active(ConfirmPage));
    EXPECT_FALSE(own.IsOpen()) << "closed with its page";
    game.Tap(std::string(ConfirmPage) + "/BtnNo");
    EXPECT_TRUE(own.IsOpen()) << "opened again with what was typed";
    EXPECT_EQ(own.Text(), TransferCode::Normalise(code));
}

// A store that takes writes in memory and refuses to save them while told to.
class RefusingStore : public engine::SettingsStore {
public:
    bool Refuse = false;

protected:
    void Persist(const std::vector<Change>&) override
    {
        if (Refuse) throw std::runtime_error("the disk is full");
    }
};

TEST_F(MoveProgressTest, AReplacementThatCannotBeSavedChangesNothingAndYesTriesAgain)
{
    auto store = std::make_unique<RefusingStore>();
    RefusingStore& refusing = *store;
    game.Platform().ReplaceSettings(std::move(store));
    LaunchHere();
    const TransferredProgress before = Stored();
    EnterCode(TransferCode::Encode(FromTheOtherDevice()));
    refusing.Refuse = true;
    PressEnter();  // Yes
    EXPECT_TRUE(game.Active(ConfirmPage));
    EXPECT_EQ(game.Text(std::string(ConfirmPage) + "/Question"), MoveProgress::NotSavedText);
    EXPECT_EQ(Stored(), before);
    EXPECT_EQ(game.Text("SceneGamePlay/LevelPill/LevelText"), "Level 12");

    refusing.Refuse = false;
    PressEnter();  // Yes again
    game.Step();
    EXPECT_EQ(Stored(), FromTheOtherDevice());
    EXPECT_EQ(game.Text("SceneGamePlay/LevelPill/LevelText"), "Level 37");
}

// For a player who cannot see it: each page comes up as a popup of its own, said with its texts
// and its choices; the field says what is typed; a copy, a refusal and the question are said.
TEST_F(MoveProgressTest, AScreenReaderHearsEachPageItsChoicesAndWhatWentWrong)
{
    engine::AccessibleTree tree;
    engine::RecordingSpeech speech;
    engine::SelfVoicing voicing{speech};
    const auto frame = [&] {
        game.Step();
        voicing.Speak(tree.Build(game.Engine()));
    };
    const auto said = [&] {
        std::string all;
        for (const std::string& text : speech.Texts()) all += text + " | ";
        speech.Clear();
        return all;
    };
    const auto button = [&](const std::string& name) {
        for (const engine::AccessibleNode& n : tree.Frame().Nodes)
            if (n.Role == engine::AccessibleRole::Button && n.Name == name) return true;
        return false;
    };
    using ::testing::HasSubstr;
    LaunchHere();
    OpenMoveProgress();
    frame();
    const std::string code = game.Text(std::string(CodePage) + "/CodeBox/Code");
    EXPECT_THAT(said(), HasSubstr("Move progress. This code holds your level, coins and settings. Enter it in Velkaro "
                                  "on your other device. " +
                                  code + ". Choices: Copy, Enter a code, Close"));

    game.Tap(std::string(CodePage) + "/BtnCopy");
    frame();
    EXPECT_THAT(said(), HasSubstr("The code is copied."));

    game.Tap(std::string(CodePage) + "/BtnEnterCode");
    frame();
    EXPECT_THAT(said(), HasSubstr("Enter a code. Type the code shown on your other device. Choices: Transfer code"));
    TypeCode("3K7");
    frame();
    EXPECT_TRUE(button("Transfer code: 3K7"));
    PressEnter();
    frame();
    EXPECT_THAT(said(), HasSubstr("This code has 3 characters and a code has 20."));

    game.Tap(std::string(EntryPage) + "/BtnBack");
    game.Tap(std::string(CodePage) + "/BtnEnterCode");
    TypeCode(TransferCode::Encode(FromTheOtherDevice()));
    PressEnter();
    frame();
    EXPECT_THAT(said(), HasSubstr("Replace your progress? Level 37, 120 coins"));
    EXPECT_TRUE(button("Yes"));
    EXPECT_TRUE(button("No"));
}

// One save holds the whole progress: killed right after Yes, the next start plays the code's.
TEST_F(MoveProgressTest, TheReplacedProgressSurvivesAKillRightAfterYes)
{
    const std::string code = TransferCode::Encode(FromTheOtherDevice());
    ASSERT_EQ(game.PlayInChildThenKillNine([&] {
        LaunchHere();
        EnterCode(code);
        PressEnter();
    }),
              SIGKILL);
    game.Launch();
    EXPECT_EQ(Stored(), FromTheOtherDevice());
}

}  // namespace
}  // namespace velkaro::testing
