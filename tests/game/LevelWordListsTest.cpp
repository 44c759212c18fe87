// The content check: every answer, as each spelling variant shows it (through the catalogue's
// own conversion), is a word of that variant's Debian word list (wamerican, wbritish), so an
// answer spelt one side's way cannot reach the other side's players; and the compiled-in table
// of other words (scripts/other-words.js) holds every word both lists make of an answer's
// letters, so an answer changed without running that script again is caught. The lists are
// read here, by the tests; the game never reads them.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "levels/LevelTable.h"
#include "levels/Levels.h"
#include "levels/OtherWordTable.h"
#include "state/Globals.h"
#include "state/PrefsName.h"
#include "support/GameHarness.h"

namespace velkaro {
namespace {

struct Variant {
    const char* Name;
    int Language;
    const char* Package;
    const char* File;
};

void PrintTo(const Variant& variant, std::ostream* os)
{
    *os << variant.Name;
}

const Variant American{"American", Globals::LangAmerican, "wamerican", VELKARO_WORD_LIST_AMERICAN};
const Variant British{"British", Globals::LangBritish, "wbritish", VELKARO_WORD_LIST_BRITISH};

// Answers that neither list holds, kept as they stand: they are spelt alike on both sides. Each
// must stay out of both lists; one that a list gains is either one-sided or no longer needs this.
const std::set<std::string, std::less<>> KnownToNeither = {
    "EMBLAZE",  // level 70, a row kept word for word
};

// The list's words in upper case; names and possessives (capitals, apostrophes) left out, as
// the content script leaves them out.
struct WordList {
    std::set<std::string, std::less<>> Words;
    bool Read = false;
};

WordList ReadWordList(const Variant& variant)
{
    WordList list;
    std::ifstream in(variant.File);
    if (!in) return list;
    list.Read = true;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || !std::ranges::all_of(line, [](char c) { return c >= 'a' && c <= 'z'; })) continue;
        std::ranges::transform(line, line.begin(), [](char c) { return static_cast<char>(c - 'a' + 'A'); });
        list.Words.insert(line);
    }
    return list;
}

const WordList& ListOf(const Variant& variant)
{
    static const WordList american = ReadWordList(American), british = ReadWordList(British);
    return variant.Language == Globals::LangAmerican ? american : british;
}

// Every row's word as the game shows it in `variant`: the catalogue's own lookup, index order.
std::vector<std::string> ShownAnswers(const Variant& variant)
{
    testing::GameHarness game;
    game.Launch();
    game.Settings().SetInt(PrefsName::SelectedLanguage, variant.Language);
    std::vector<std::string> shown;
    for (int n = 0; n < static_cast<int>(LevelTableSize); ++n) shown.push_back(Levels::Instance->GetLevel(n).Question);
    return shown;
}

class ContentCheck : public ::testing::TestWithParam<Variant> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ListOf(American).Read && ListOf(British).Read)
            << "the word lists " << American.File << " and " << British.File
            << " are missing: install Debian's wamerican and wbritish (scripts/install-deps.sh does)";
    }
};

TEST_P(ContentCheck, EveryAnswerAsThisSpellingShowsItIsInThisSpellingsWordList)
{
    const Variant& variant = GetParam();
    const std::vector<std::string> shown = ShownAnswers(variant);
    ASSERT_EQ(shown.size(), LevelTableSize);
    for (size_t n = 0; n < shown.size(); ++n) {
        const std::string& word = shown[n];
        if (KnownToNeither.contains(word)) continue;
        EXPECT_TRUE(ListOf(variant).Words.contains(word))
            << "level " << n << ": " << word << ", as " << variant.Name << " spelling shows it, is not in "
            << variant.File << " (" << variant.Package << ")";
    }
}

TEST_P(ContentCheck, TheAnswersNeitherListKnowsStayOutOfBoth)
{
    const std::vector<std::string> shown = ShownAnswers(GetParam());
    for (const std::string& word : KnownToNeither) {
        EXPECT_TRUE(std::ranges::find(shown, word) != shown.end()) << word << " is no longer an answer";
        EXPECT_FALSE(ListOf(American).Words.contains(word)) << word << " is now in " << American.File;
        EXPECT_FALSE(ListOf(British).Words.contains(word)) << word << " is now in " << British.File;
    }
}

TEST_P(ContentCheck, TheOtherWordTableHoldsEveryWordBothListsMakeOfAnAnswersLetters)
{
    // The script also takes words of one list that the frequency list ranks; those cannot be
    // told here, so a row need only be in one of the lists.
    std::map<std::string, std::vector<std::string>> byLetters;  // sorted letters -> words of both lists
    for (const std::string& word : ListOf(American).Words) {
        if (!ListOf(British).Words.contains(word)) continue;
        std::string key = word;
        std::ranges::sort(key);
        byLetters[key].push_back(word);
    }
    std::set<std::pair<std::string, std::string>> rows;
    for (const OtherWordRow& row : OtherWordTable()) {
        rows.emplace(row.Answer, row.Word);
        EXPECT_TRUE(ListOf(American).Words.contains(row.Word) || ListOf(British).Words.contains(row.Word))
            << row.Word << " (for " << row.Answer << ") is in neither list: run scripts/other-words.js";
    }
    for (const std::string& answer : ShownAnswers(GetParam())) {
        std::string key = answer;
        std::ranges::sort(key);
        for (const std::string& word : byLetters[key]) {
            if (word == answer || word == Levels::OtherSpelling(answer)) continue;
            EXPECT_TRUE(rows.contains({answer, word}))
                << word << " is made of the letters of " << answer << " but is not in the other-word table: run "
                << "scripts/other-words.js";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Spellings, ContentCheck, ::testing::Values(American, British),
                         [](const ::testing::TestParamInfo<Variant>& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace velkaro
