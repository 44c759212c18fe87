// The whole level table against the rules its content must keep, so that editing a word or a
// clue can never break them unnoticed: how many words of each length, where the first
// nine-letter word comes, the rows that are fixed, no repeats, letters only, clues that do not
// give the answer away, and difficulty that grows through the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "levels/LevelTable.h"

namespace velkaro {
namespace {

constexpr int LastPlayable = 140;

std::string Upper(std::string_view text)
{
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Every form a player can be shown for a stored word: the word itself and, for the words the
// spelling choice changes, the other spelling.
std::vector<std::string> ShownForms(std::string_view stored)
{
    static const std::map<std::string_view, std::string_view> other = {
        {"COLORS", "COLOURS"}, {"CENTER", "CENTRE"}, {"KILOMETER", "KILOMETRE"},
        {"LITERS", "LITRES"},  {"HONOR", "HONOUR"},  {"SYMBOLISE", "SYMBOLIZE"},
    };
    std::vector<std::string> forms{std::string(stored)};
    if (auto it = other.find(stored); it != other.end()) forms.emplace_back(it->second);
    return forms;
}

TEST(LevelTable, HoldsThePlaceholderThePlayableLevelsAndOneSpareRow)
{
    ASSERT_EQ(LevelTable().size(), 142u);
    EXPECT_EQ(LevelTable()[0].Question, LevelTable()[1].Question) << "row 0 repeats level 1";
    EXPECT_EQ(LevelTable()[0].Hint, LevelTable()[1].Hint);
}

TEST(LevelTable, HasTheRightNumberOfWordsOfEachLength)
{
    std::map<size_t, int> byLength;
    for (int n = 1; n <= LastPlayable; ++n) ++byLength[LevelTable()[static_cast<size_t>(n)].Question.size()];
    const std::map<size_t, int> expected = {{5, 12}, {6, 11}, {7, 34}, {8, 50}, {9, 33}};
    EXPECT_EQ(byLength, expected);
}

TEST(LevelTable, TheFirstNineLetterWordIsLevelTen)
{
    for (int n = 1; n < 10; ++n) EXPECT_LT(LevelTable()[static_cast<size_t>(n)].Question.size(), 9u) << "level " << n;
    EXPECT_EQ(LevelTable()[10].Question.size(), 9u);
}

TEST(LevelTable, KeepsTheFixedRowsWordForWord)
{
    const struct {
        size_t Index;
        std::string_view Question;
        std::string_view Hint;
    } fixed[] = {
        {0, "CAMEL", "Desert animal"},
        {1, "CAMEL", "Desert animal"},
        {2, "CHAIR", "Sit down and think"},
        {3, "DRIVE", "Slow down or speed up"},
        {4, "SHIRT", "You can wear it"},
        {5, "PIZZA", "Italian dish"},
        {6, "SUGAR", "Too sweet"},
        {7, "ELEPHANT", "Giant Animal"},
        {10, "CHOCOLATE", "Sweet and yummy"},
        {25, "WRINKLE", "Looking old"},
        {50, "PRESSURE", "Apply some force"},
        {55, "SYMBOLISE", "Suggest or indicate"},
        {70, "EMBLAZE", "Set on fire"},
        {75, "BUCKLED", "Twist or Bend"},
        {100, "MULTIPLEX", "Watch Movie"},
        {140, "SQUINT", "Close your 1 eye and see"},
        {141, "ILLUSION", "A false idea or belief"},
    };
    for (const auto& row : fixed) {
        EXPECT_EQ(LevelTable()[row.Index].Question, row.Question) << "row " << row.Index;
        EXPECT_EQ(LevelTable()[row.Index].Hint, row.Hint) << "row " << row.Index;
    }
}

TEST(LevelTable, NoWordOrSpellingOfOneComesTwiceApartFromThePlaceholder)
{
    std::map<std::string, size_t> seen;
    for (size_t i = 1; i < LevelTable().size(); ++i)
        for (const std::string& form : ShownForms(LevelTable()[i].Question)) {
            auto [it, fresh] = seen.emplace(form, i);
            EXPECT_TRUE(fresh) << form << " is in rows " << it->second << " and " << i;
        }
}

TEST(LevelTable, WordsAreFiveToNineCapitalLettersWithAtLeastTwoDifferent)
{
    for (size_t i = 0; i < LevelTable().size(); ++i) {
        const std::string_view word = LevelTable()[i].Question;
        EXPECT_GE(word.size(), 5u) << "row " << i << ": " << word;
        EXPECT_LE(word.size(), 9u) << "row " << i << ": " << word;
        EXPECT_TRUE(std::ranges::all_of(word, [](char c) { return c >= 'A' && c <= 'Z'; }))
            << "row " << i << ": " << word << " has something other than A to Z";
        EXPECT_GE(std::set<char>(word.begin(), word.end()).size(), 2u)
            << "row " << i << ": " << word << " could not be shuffled into a different order";
    }
}

TEST(LevelTable, HoldsTheWordsOfBothSpellingStyles)
{
    std::map<std::string_view, std::vector<size_t>> rows;
    for (size_t i = 1; i < LevelTable().size(); ++i) rows[LevelTable()[i].Question].push_back(i);
    for (std::string_view word : {"COLORS", "CENTER", "KILOMETER", "LITERS", "HONOR", "ENDEAVOUR", "JEWELLERY",
                                  "PYJAMAS", "MEMORIZE", "VAPORIZE", "YODELING", "SYMBOLISE"}) {
        ASSERT_EQ(rows[word].size(), 1u) << word << " is in exactly one level";
        EXPECT_LE(rows[word][0], static_cast<size_t>(LastPlayable)) << word << " is playable";
    }
}

TEST(LevelTable, NoClueGivesAwayItsAnswerOrAFiveLetterPieceOfIt)
{
    for (size_t i = 0; i < LevelTable().size(); ++i) {
        const std::string clue = Upper(LevelTable()[i].Hint);
        EXPECT_FALSE(clue.empty()) << "row " << i;
        for (const std::string& word : ShownForms(LevelTable()[i].Question))
            for (size_t at = 0; at + 5 <= word.size(); ++at) {
                const std::string piece = word.substr(at, 5);
                EXPECT_EQ(clue.find(piece), std::string::npos)
                    << "row " << i << ": the clue \"" << LevelTable()[i].Hint << "\" holds " << piece << " of " << word;
            }
    }
}

TEST(LevelTable, CluesAreShort)
{
    for (size_t i = 0; i < LevelTable().size(); ++i) {
        std::istringstream words{std::string(LevelTable()[i].Hint)};
        const auto count =
            std::distance(std::istream_iterator<std::string>(words), std::istream_iterator<std::string>());
        EXPECT_GE(count, 2) << "row " << i << ": \"" << LevelTable()[i].Hint << "\"";
        EXPECT_LE(count, 6) << "row " << i << ": \"" << LevelTable()[i].Hint << "\"";
    }
}

TEST(LevelTable, WordsGrowLongerThroughTheGame)
{
    // The mean length of each quarter of the game never falls below the quarter before it.
    double previous = 0.0;
    for (int quarter = 0; quarter < 4; ++quarter) {
        double total = 0.0;
        for (int n = 1 + quarter * 35; n <= (quarter + 1) * 35; ++n)
            total += static_cast<double>(LevelTable()[static_cast<size_t>(n)].Question.size());
        const double mean = total / 35.0;
        EXPECT_GE(mean, previous) << "quarter " << quarter + 1;
        previous = mean;
    }
}

}  // namespace
}  // namespace velkaro
