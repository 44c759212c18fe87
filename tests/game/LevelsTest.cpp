// The level catalogue in the running game: filled once as the scene loads, looked up by level
// number, words adapted to the chosen spelling and written back, and a second catalogue that
// changes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "levels/LevelTable.h"
#include "levels/Levels.h"
#include "platform/Engine.h"
#include "state/Globals.h"
#include "state/PrefsName.h"
#include "support/GameHarness.h"

namespace velkaro {
namespace {

using engine::LogLevel;

// Compared whole, never as a substring, so the tests that count or list this line fail if the
// logged wording changes by even one character.
constexpr std::string_view NoLanguageLine = "FixSpelling called without setting language";

// Keeps only Error lines, in the order the log holds them. It takes the harness as an argument
// because the spelling test builds its own runs outside the fixture.
std::vector<std::string> ErrorsOf(testing::GameHarness& run)
{
    std::vector<std::string> out;
    for (const auto& line : run.Log().Lines())
        if (line.Level == LogLevel::Error) out.push_back(line.Message);
    return out;
}

// Launches the game before each test body and leaves the language unset, so a test that skips
// ChooseLanguage exercises the "not selected" path.
class LevelsTest : public ::testing::Test {
protected:
    LevelsTest() { game.Launch(); }

    // Writes the setting directly, without going through a screen. It affects later GetLevel calls
    // only; a word already written back stays as it is.
    void ChooseLanguage(int language) { game.Settings().SetInt(PrefsName::SelectedLanguage, language); }
    Levels& Catalogue()
    {
        EXPECT_NE(Levels::Instance, nullptr);
        return *Levels::Instance;
    }
    // The level number that stores `word`; fails the test when no level does.
    int LevelOf(std::string_view word)
    {
        // Reads AllLevels rather than GetLevel, so the search neither adapts a word nor logs a
        // missing language. It sees words as they stand now: once COLORS has been looked up in
        // British, only COLOURS can be found.
        const auto& all = Catalogue().AllLevels();
        // Starts at 1 because entry 0 repeats level 1's CAMEL; a search for CAMEL then gives the
        // real level number.
        for (size_t i = 1; i < all.size(); ++i)
            if (all[i].Question == word) return static_cast<int>(i);
        ADD_FAILURE() << word << " is in no level";
        // A valid index, so the caller's next lookup does not throw and bury the failure just
        // recorded.
        return 1;
    }
    std::vector<std::string> Errors() { return ErrorsOf(game); }
    int NoLanguageLines() { return static_cast<int>(std::ranges::count(Errors(), std::string(NoLanguageLine))); }

    testing::GameHarness game;
};

TEST_F(LevelsTest, TheSceneFillsTheCatalogueOnceWithEveryRowInOrder)
{
    EXPECT_TRUE(Levels::sIsInited);
    ASSERT_NE(Levels::Instance, nullptr);
    EXPECT_EQ(Levels::Instance, game.N("Systems").Get<Levels>()) << "the catalogue lives on the Systems node";

    const auto& all = Catalogue().AllLevels();
    // Fatal on a mismatch, because the loop below uses the catalogue's indexes on the table as
    // well.
    ASSERT_EQ(all.size(), LevelTableSize);
    for (size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].Question, LevelTable()[i].Question) << "level " << i;
        EXPECT_EQ(all[i].Hint, LevelTable()[i].Hint) << "level " << i;
    }
}

TEST_F(LevelsTest, LooksUpLevelsByNumberWithNoOffset)
{
    // Needed before the lookups: without a language each of them would log an error and the count
    // at the end would not be 0. American is also why level 55 is expected as SYMBOLIZE, the form
    // shown for a stored SYMBOLISE.
    ChooseLanguage(Globals::LangAmerican);
    const struct {
        int Number;
        const char* Question;
        const char* Hint;
    } cases[] = {
        {0, "CAMEL", "Desert animal"},
        {1, "CAMEL", "Desert animal"},
        {2, "CHAIR", "Sit down and think"},
        {10, "CHOCOLATE", "Sweet and yummy"},
        {55, "SYMBOLIZE", "Suggest or indicate"},
        {140, "SQUINT", "Close your 1 eye and see"},
        {141, "ILLUSION", "A false idea or belief"},
    };
    for (const auto& c : cases) {
        const Level& level = Catalogue().GetLevel(c.Number);
        EXPECT_EQ(level.Question, c.Question) << "level " << c.Number;
        EXPECT_EQ(level.Hint, c.Hint) << "level " << c.Number;
        // Compares addresses, not contents: GetLevel must hand out the stored entry itself, since
        // other tests write to the catalogue through that reference.
        EXPECT_EQ(&level, &Catalogue().AllLevels()[static_cast<size_t>(c.Number)]) << "the catalogue's own entry";
    }
    EXPECT_EQ(NoLanguageLines(), 0);
}

TEST_F(LevelsTest, ANumberOutsideTheCatalogueThrowsOutOfRangeAndChangesNothing)
{
    ChooseLanguage(Globals::LangBritish);
    // Indexes run from 0 to 141, so 142 is the first one past the end; -1 must be refused too, not
    // wrapped round to a huge index.
    for (int number : {142, 143, -1, 1000}) EXPECT_THROW(Catalogue().GetLevel(number), std::out_of_range) << number;
    EXPECT_EQ(Catalogue().AllLevels().size(), LevelTableSize);
    EXPECT_EQ(Catalogue().GetLevel(141).Question, "ILLUSION") << "the last index is still valid";
}

// A plain TEST, because each case needs a harness of its own instead of the one the fixture
// launches.
TEST(LevelsSpelling, AdaptsTheWordToTheChosenSpelling)
{
    const struct {
        int Language;
        const char* Stored;
        const char* Shown;
    } cases[] = {
        {Globals::LangBritish, "COLORS", "COLOURS"},
        {Globals::LangBritish, "CENTER", "CENTRE"},
        {Globals::LangBritish, "KILOMETER", "KILOMETRE"},
        {Globals::LangBritish, "LITERS", "LITRES"},
        {Globals::LangBritish, "HONOR", "HONOUR"},
        {Globals::LangBritish, "SYMBOLISE", "SYMBOLISE"},
        {Globals::LangBritish, "CINNAMON", "CINNAMON"},  // only the listed words change
        {Globals::LangBritish, "CHAIR", "CHAIR"},
        {Globals::LangAmerican, "HONOR", "HONOR"},
        {Globals::LangAmerican, "COLORS", "COLORS"},
        {Globals::LangAmerican, "SYMBOLISE", "SYMBOLIZE"},
        {Globals::LangAmerican, "HANDSHAKE", "HANDSHAKE"},
        {7, "HONOR", "HONOR"},  // a value no screen writes: the word as stored
        {7, "SYMBOLISE", "SYMBOLISE"},
        {-1, "CENTER", "CENTER"},
    };
    for (const auto& c : cases) {
        testing::GameHarness run;  // a fresh run each time, as written-back words stay adapted
        run.Launch();
        run.Settings().SetInt(PrefsName::SelectedLanguage, c.Language);
        int number = -1;
        // The row is found by its stored form before the first GetLevel, which may rewrite it.
        // With -1 as the start value, a word in no level stops the test at the ASSERT below.
        const auto& all = Levels::Instance->AllLevels();
        for (size_t i = 1; i < all.size(); ++i)
            if (all[i].Question == c.Stored) number = static_cast<int>(i);
        ASSERT_GT(number, 0) << c.Stored << " is in no level";
        EXPECT_EQ(Levels::Instance->GetLevel(number).Question, c.Shown) << c.Stored << " in language " << c.Language;
        EXPECT_TRUE(ErrorsOf(run).empty()) << "a chosen language logs nothing";
    }
}

TEST_F(LevelsTest, TheAdaptedWordIsWrittenBackAndKeptForTheRestOfTheRun)
{
    // Looked up first: after the British lookup the entry reads COLOURS, and LevelOf("COLORS")
    // would fail.
    const int colors = LevelOf("COLORS");
    ChooseLanguage(Globals::LangBritish);
    EXPECT_EQ(Catalogue().GetLevel(colors).Question, "COLOURS");
    EXPECT_EQ(Catalogue().AllLevels()[static_cast<size_t>(colors)].Question, "COLOURS") << "written back";
    EXPECT_EQ(Catalogue().GetLevel(colors).Question, "COLOURS") << "an adapted word passes through unchanged";

    ChooseLanguage(Globals::LangAmerican);
    EXPECT_EQ(Catalogue().GetLevel(colors).Question, "COLOURS") << "a later change of spelling does not undo it";

    // Restarted with American as the last choice, which leaves COLORS alone. In British the lookup
    // would answer COLOURS whichever form the new catalogue held, and the check would prove
    // nothing.
    game.Restart();
    EXPECT_EQ(Levels::Instance->GetLevel(colors).Question, "COLORS") << "the next run starts from the stored forms";
}

TEST_F(LevelsTest, EitherSpellingOfAWordPassesThroughItsOwnVariant)
{
    const int honor = LevelOf("HONOR");
    ChooseLanguage(Globals::LangBritish);
    // GetLevel returns a mutable reference, so this plants a word in the catalogue. The lookup on
    // the left adapts the entry first, then the assignment overwrites it.
    Catalogue().GetLevel(honor).Question = "HONOUR";
    EXPECT_EQ(Catalogue().GetLevel(honor).Question, "HONOUR");

    ChooseLanguage(Globals::LangAmerican);
    EXPECT_EQ(Catalogue().GetLevel(honor).Question, "HONOUR") << "American spelling leaves its input alone";
    Catalogue().GetLevel(honor).Question = "HONOR";
    EXPECT_EQ(Catalogue().GetLevel(honor).Question, "HONOR");
}

TEST_F(LevelsTest, WithNoLanguageChosenTheStoredWordIsUsedAndTheMistakeIsLogged)
{
    EXPECT_EQ(Catalogue().GetLevel(2).Question, "CHAIR");
    EXPECT_EQ(Errors(), std::vector<std::string>{std::string(NoLanguageLine)}) << "exactly this line, once";

    // LevelOf logs nothing, so this statement adds exactly one line to the count, from 1 to 2.
    EXPECT_EQ(Catalogue().GetLevel(LevelOf("HONOR")).Question, "HONOR");
    EXPECT_EQ(NoLanguageLines(), 2) << "logged on every lookup";
    EXPECT_FALSE(game.Settings().HasKey(PrefsName::SelectedLanguage)) << "the lookup never writes the setting";

    ChooseLanguage(Globals::LangNotSelected);  // stored as 0 reads the same as absent
    EXPECT_EQ(Catalogue().GetLevel(LevelOf("CENTER")).Question, "CENTER");
    EXPECT_EQ(NoLanguageLines(), 3);
}

TEST_F(LevelsTest, AnEmptyWordIsReturnedAsItIsWithoutALogLine)
{
    Level& placeholder = Catalogue().GetLevel(0);  // logs once: no language is chosen yet
    // The reference is to the catalogue's own entry 0, so the next GetLevel(0) finds the empty
    // word.
    placeholder.Question = "";
    // Drops the line logged by the lookup above, so any error found below comes from the empty
    // word alone.
    game.Log().Clear();
    EXPECT_EQ(Catalogue().GetLevel(0).Question, "");
    EXPECT_TRUE(Errors().empty()) << "nothing to adapt, so no complaint about the language";
}

TEST_F(LevelsTest, ASecondCatalogueLeavesInstanceAndTheFirstCatalogueAlone)
{
    Levels* first = Levels::Instance;
    // Kept to detect a refill: if the second catalogue's creation reallocated the first one's
    // entries, this address would no longer match.
    const Level* firstEntry = &first->AllLevels()[1];

    auto node = std::make_unique<engine::Node>("MoreLevels");
    // The reference stays good after the move below, which hands over ownership of the node
    // without moving the node or its component.
    Levels& second = node->Add<Levels>();
    game.N("Systems").AddChild(std::move(node));  // the creation hook runs now

    EXPECT_EQ(Levels::Instance, first);
    EXPECT_TRUE(Levels::sIsInited);
    EXPECT_TRUE(second.AllLevels().empty());
    EXPECT_THROW(second.GetLevel(1), std::out_of_range) << "an empty catalogue has no levels";
    ASSERT_EQ(first->AllLevels().size(), LevelTableSize);
    EXPECT_EQ(&first->AllLevels()[1], firstEntry) << "the first catalogue's entries did not move";
    EXPECT_EQ(first->AllLevels()[1].Question, "CAMEL");
}

TEST_F(LevelsTest, EveryLaunchFillsAFreshCatalogue)
{
    ChooseLanguage(Globals::LangBritish);
    // Adapts one entry, so the catalogue being replaced is no longer in its freshly filled state.
    Catalogue().GetLevel(LevelOf("HONOR"));
    game.Restart();
    ASSERT_NE(Levels::Instance, nullptr);
    EXPECT_EQ(Levels::Instance, game.N("Systems").Get<Levels>()) << "the new scene's catalogue, not the old one";
    EXPECT_EQ(Levels::Instance->AllLevels().size(), LevelTableSize);
}

TEST_F(LevelsTest, InstanceIsClearedWhenTheCatalogueIsDestroyed)
{
    game.N("Systems").Destroy();
    // Destroy only marks the node; the catalogue goes away during this step, so checking Instance
    // before it would be too early.
    game.Step();  // freed at the end of the frame
    EXPECT_EQ(Levels::Instance, nullptr) << "never left pointing at a freed catalogue";
}

}  // namespace
}  // namespace velkaro
