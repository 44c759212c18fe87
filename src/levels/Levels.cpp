/*
 * Copies the built-in level rows into memory when the first catalogue is created, and swaps a few
 * words for the player's spelling as levels are looked up. A lookup writes the adapted word over
 * the copy, where it stays until ForgetSpellings restores the stored words. Questions about other
 * spellings and other words are answered from constant tables and need no catalogue.
 * ResetLaunchState must come before a second fill, because destroying the catalogue leaves
 * sIsInited set.
 */
#include "levels/Levels.h"

#include <array>
#include <stdexcept>
#include <string_view>

#include "levels/LevelTable.h"
#include "levels/OtherWordTable.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "state/Globals.h"

namespace velkaro {

namespace {

struct SpellingPair {
    std::string_view Stored;
    std::string_view Shown;
};

// Whole words, compared exactly. The catalogue mostly stores the American forms; these are
// what a British player sees instead.
constexpr std::array<SpellingPair, 5> kBritish{{
    {"COLORS", "COLOURS"},
    {"CENTER", "CENTRE"},
    {"KILOMETER", "KILOMETRE"},
    {"LITERS", "LITRES"},
    {"HONOR", "HONOUR"},
}};

// The one word stored in its British form; an American player sees the -ize spelling.
constexpr std::array<SpellingPair, 1> kAmerican{{
    {"SYMBOLISE", "SYMBOLIZE"},
}};

template <std::size_t N>
std::string Convert(const std::array<SpellingPair, N>& table, const std::string& text)
{
    // Matches the stored form only, so converting twice is harmless: CENTER becomes CENTRE, and
    // CENTRE then matches no row and comes back unchanged.
    for (const SpellingPair& pair : table)
        if (text == pair.Stored) return std::string(pair.Shown);
    return text;
}

template <std::size_t N>
std::string Partner(const std::array<SpellingPair, N>& table, const std::string& word)
{
    // Unlike Convert, this looks in both directions, and an empty result means that no row holds
    // the word.
    for (const SpellingPair& pair : table) {
        if (word == pair.Stored) return std::string(pair.Shown);
        if (word == pair.Shown) return std::string(pair.Stored);
    }
    return "";
}

}  // namespace

std::string Levels::OtherSpelling(const std::string& word)
{
    std::string other = Partner(kBritish, word);
    return other.empty() ? Partner(kAmerican, word) : other;
}

bool Levels::IsOtherWord(std::string_view answer, std::string_view typed)
{
    for (const OtherWordRow& row : OtherWordTable())
        if (row.Answer == answer && row.Word == typed) return true;
    return false;
}

Levels::~Levels()
{
    // The catalogue dies with its node; nobody may reach it through Instance afterwards.
    if (Instance == this) Instance = nullptr;
}

void Levels::ResetLaunchState()
{
    sIsInited = false;
    Instance = nullptr;
}

void Levels::OnCreate()
{
    // A later catalogue leaves before it touches Instance, so its destructor does not clear the
    // first one's pointer.
    if (sIsInited) return;
    Instance = this;
    sIsInited = true;
    const auto& rows = LevelTable();
    allLevels.reserve(rows.size());
    for (const LevelRow& row : rows) allLevels.emplace_back(std::string(row.Question), std::string(row.Hint));
}

void Levels::ForgetSpellings()
{
    const auto& rows = LevelTable();
    // An unfilled catalogue has no levels, so nothing happens. Words are replaced in place, which
    // keeps references to the levels valid.
    for (std::size_t i = 0; i < allLevels.size() && i < rows.size(); ++i)
        allLevels[i].Question = std::string(rows[i].Question);
}

Level& Levels::GetLevel(int levelNumber)
{
    // The sign is tested before the cast, which would turn -1 into a huge index.
    if (levelNumber < 0 || static_cast<std::size_t>(levelNumber) >= allLevels.size())
        throw std::out_of_range("GetLevel: no level " + std::to_string(levelNumber) + " (0 to " +
                                std::to_string(static_cast<int>(allLevels.size()) - 1) + ")");
    Level& level = allLevels[static_cast<std::size_t>(levelNumber)];
    level.Question = FixSpelling(level.Question);
    return level;
}

std::string Levels::FixSpelling(const std::string& text) const
{
    // Leaves before the language is read, so an empty word logs no error even when no language is
    // chosen.
    if (text.empty()) return text;
    const int language = engine::Settings().GetInt(PrefsName::SelectedLanguage, Globals::LangNotSelected);
    if (language == Globals::LangNotSelected) {
        engine::Log::Error("FixSpelling called without setting language");
        return text;
    }
    if (language == Globals::LangBritish) return Convert(kBritish, text);
    if (language == Globals::LangAmerican) return Convert(kAmerican, text);
    return text;  // an unexpected stored value: keep the word as stored
}

}  // namespace velkaro
