// The whole level table against the rules its content must keep, so that editing a word or a
// clue can never break them unnoticed: how many words of each length, where the first
// nine-letter word comes, the rows that are fixed, no repeats, letters only, clues that do not
// give the answer away, and difficulty that grows through the game: longer words and rarer ones
// (by the rank table that scripts/level-ranks.js writes beside this file), band by band; and the
// table of other words an answer's letters make (scripts/other-words.js) against known pairs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "levels/LevelTable.h"
#include "levels/Levels.h"
#include "levels/OtherWordTable.h"

namespace velkaro {
namespace {

constexpr int LastPlayable = 140;
constexpr int Band = 20;  // levels judged together when difficulty is compared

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

// The rank of every answer in the spoken-English frequency list (1 = most common), as the
// script wrote it; anything in the file that is not a comment or a "WORD<tab>rank" line is
// reported as a problem rather than skipped.
struct Ranks {
    std::map<std::string, long, std::less<>> Of;
    std::vector<std::string> Problems;
};

Ranks ReadRanks(const std::string& path)
{
    Ranks ranks;
    std::ifstream in(path);
    if (!in) {
        ranks.Problems.push_back("cannot read " + path);
        return ranks;
    }
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string word;
        long rank = 0;
        std::string rest;
        if (!std::getline(fields, word, '\t') || !(fields >> rank) || (fields >> rest) || rank < 1) {
            ranks.Problems.push_back("line " + std::to_string(number) + " is not WORD<tab>rank: " + line);
            continue;
        }
        if (!ranks.Of.emplace(word, rank).second) ranks.Problems.push_back(word + " is ranked twice");
    }
    return ranks;
}

const Ranks& WordRanks()
{
    static const Ranks ranks = ReadRanks(VELKARO_LEVEL_RANKS);
    return ranks;
}

double Median(std::vector<double> values)
{
    std::ranges::sort(values);
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2.0;
}

// One figure for each run of `width` levels from level 1: the mean word length and the median
// rank of the answers.
struct BandFigures {
    std::vector<double> MeanLength;
    std::vector<double> MedianRank;
};

BandFigures FiguresByBand(int width)
{
    BandFigures figures;
    for (int first = 1; first + width - 1 <= LastPlayable; first += width) {
        double letters = 0.0;
        std::vector<double> ranks;
        for (int n = first; n < first + width; ++n) {
            const std::string_view word = LevelTable()[static_cast<size_t>(n)].Question;
            letters += static_cast<double>(word.size());
            const auto it = WordRanks().Of.find(word);
            ranks.push_back(it == WordRanks().Of.end() ? 0.0 : static_cast<double>(it->second));
        }
        figures.MeanLength.push_back(letters / width);
        figures.MedianRank.push_back(Median(std::move(ranks)));
    }
    return figures;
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

TEST(LevelTable, EachWordTheSpellingChangesIsInOnePlayableLevel)
{
    // Every other answer is spelt alike in American and British English (the content check,
    // LevelWordListsTest.cpp, holds that against Debian's word lists).
    std::map<std::string_view, std::vector<size_t>> rows;
    for (size_t i = 1; i < LevelTable().size(); ++i) rows[LevelTable()[i].Question].push_back(i);
    for (std::string_view word : {"COLORS", "CENTER", "KILOMETER", "LITERS", "HONOR", "SYMBOLISE"}) {
        ASSERT_EQ(rows[word].size(), 1u) << word << " is in exactly one level";
        EXPECT_LE(rows[word][0], static_cast<size_t>(LastPlayable)) << word << " is playable";
    }
}

TEST(LevelTable, NoClueGivesAwayItsAnswerOrAFourLetterPieceOfIt)
{
    for (size_t i = 0; i < LevelTable().size(); ++i) {
        const std::string clue = Upper(LevelTable()[i].Hint);
        EXPECT_FALSE(clue.empty()) << "row " << i;
        for (const std::string& word : ShownForms(LevelTable()[i].Question))
            for (size_t at = 0; at + 4 <= word.size(); ++at) {
                const std::string piece = word.substr(at, 4);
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

TEST(LevelTable, EveryAnswerHasARankAndEveryRankAnAnswer)
{
    // A word changed without running scripts/level-ranks.js again shows up here.
    for (const std::string& problem : WordRanks().Problems) ADD_FAILURE() << problem;
    std::set<std::string_view> answers;
    for (const LevelRow& row : LevelTable()) {
        answers.insert(row.Question);
        EXPECT_TRUE(WordRanks().Of.contains(row.Question)) << row.Question << " has no rank";
    }
    for (const auto& [word, rank] : WordRanks().Of)
        EXPECT_TRUE(answers.contains(word)) << word << " is ranked but is no answer";
}

TEST(LevelTable, WordsGrowLongerBandByBand)
{
    // Bands of 20 levels, and quarters of the game.
    for (const int width : {Band, LastPlayable / 4}) {
        const std::vector<double> means = FiguresByBand(width).MeanLength;
        ASSERT_EQ(means.size(), static_cast<size_t>(LastPlayable / width));
        for (size_t b = 1; b < means.size(); ++b)
            EXPECT_GE(means[b], means[b - 1]) << "levels " << 1 + b * width << " to " << (b + 1) * width
                                              << " are shorter on average than the " << width << " before";
    }
}

TEST(LevelTable, WordsGrowRarerBandByBand)
{
    ASSERT_TRUE(WordRanks().Problems.empty()) << WordRanks().Problems.front();
    ASSERT_TRUE(std::ranges::all_of(LevelTable(), [](const LevelRow& row) {
        return WordRanks().Of.contains(row.Question);
    })) << "an answer has no rank: run scripts/level-ranks.js";
    const std::vector<double> medians = FiguresByBand(Band).MedianRank;
    ASSERT_EQ(medians.size(), static_cast<size_t>(LastPlayable / Band));
    for (size_t b = 1; b < medians.size(); ++b)
        EXPECT_GE(medians[b], medians[b - 1]) << "levels " << 1 + b * Band << " to " << (b + 1) * Band
                                              << " are more common words than the " << Band << " before";
}

// ---- the other words an answer's letters make -----------------------------------------------

TEST(OtherWordTable, HoldsTheKnownPairsAndNeverTheAnswerOrItsOtherSpelling)
{
    const struct {
        std::string_view Answer, Typed;
        bool IsOtherWord;
    } cases[] = {
        {"CENTER", "RECENT", true},   {"CENTRE", "RECENT", true},     {"DRIVE", "DIVER", true},
        {"KITCHEN", "THICKEN", true}, {"CASTLE", "CLEATS", true},     {"CENTER", "CENTER", false},
        {"CENTER", "CENTRE", false},  {"CENTRE", "CENTER", false},    {"LITERS", "LITRES", false},
        {"RECENT", "CENTER", false},  {"CENTER", "TENCER", false},    {"DRIVE", "diver", false},
        {"CAMEL", "MACLE", false},    {"KITCHEN", "THICKENS", false}, {"CASTLE", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Levels::IsOtherWord(c.Answer, c.Typed), c.IsOtherWord) << c.Typed << " for " << c.Answer;
}

TEST(OtherWordTable, EveryRowIsAnotherArrangementOfAnAnswerAsShown)
{
    std::set<std::string> shown;
    for (const LevelRow& row : LevelTable())
        for (const std::string& form : ShownForms(row.Question)) shown.insert(form);
    ASSERT_FALSE(OtherWordTable().empty());
    for (size_t i = 0; i < OtherWordTable().size(); ++i) {
        const OtherWordRow& row = OtherWordTable()[i];
        const std::string answer(row.Answer), word(row.Word);
        EXPECT_TRUE(shown.contains(answer)) << answer << " is no answer: run scripts/other-words.js";
        EXPECT_TRUE(std::ranges::all_of(word, [](char c) { return c >= 'A' && c <= 'Z'; })) << word;
        EXPECT_TRUE(std::ranges::is_permutation(word, answer)) << word << " is not made of the letters of " << answer;
        EXPECT_NE(word, answer);
        EXPECT_NE(word, Levels::OtherSpelling(answer)) << "the other spelling of " << answer << " is taken as right";
        if (i > 0) {
            const OtherWordRow& before = OtherWordTable()[i - 1];
            EXPECT_LT(std::pair(before.Answer, before.Word), std::pair(row.Answer, row.Word))
                << "rows in order, each once: " << before.Answer << " " << before.Word;
        }
    }
}

}  // namespace
}  // namespace velkaro
