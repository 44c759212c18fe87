#include "state/ProgressTransfer.h"

#include <algorithm>
#include <charconv>

#include "state/Globals.h"
#include "state/PrefsName.h"

namespace velkaro::ProgressTransfer {

namespace {

constexpr int MilestonePeriod = 25;

bool ReadFlag(const engine::SettingsStore& store, std::string_view key, bool fallback)
{
    return store.GetInt(key, fallback ? 1 : 0) == 1;
}

// As the level restores them: pieces that are not plain numbers are skipped, a position given twice
// counts once; what a code cannot hold (a slot past the longest word, a fifth reveal) is left out.
std::vector<int> ReadRevealed(const std::string& stored)
{
    std::vector<int> positions;
    size_t begin = 0;
    while (begin < stored.size() && positions.size() < static_cast<size_t>(Globals::NumRevealsAllowed)) {
        size_t end = stored.find(' ', begin);
        if (end == std::string::npos) end = stored.size();
        const char* first = stored.data() + begin;
        const char* last = stored.data() + end;
        int pos = -1;
        const auto [ptr, ec] = std::from_chars(first, last, pos);
        if (first != last && ec == std::errc() && ptr == last && *first != '-' && pos >= 0 &&
            pos < TransferCode::MaxLetters && std::find(positions.begin(), positions.end(), pos) == positions.end())
            positions.push_back(pos);
        begin = end + 1;
    }
    return positions;
}

// A start that cannot be read carries none (a start sets a new one); one before the code's epoch
// carries the epoch, whose period is as long over.
std::optional<engine::LocalDateTime> ReadGiftStart(const std::string& stored)
{
    const auto start = engine::LocalDateTime::Parse(stored, engine::StoredDateTimePattern);
    if (!start) return std::nullopt;
    const engine::LocalDateTime epoch = TransferCode::GiftEpoch();
    constexpr double LastSecond = 4294967294.0;  // the code's gift field holds 2^32 - 1 values past "none"
    if (*start - epoch < 0.0) return epoch;
    if (*start - epoch > LastSecond) return epoch.AddSeconds(LastSecond);
    return start;
}

std::string Joined(const std::vector<int>& positions)
{
    std::string out;
    for (int pos : positions) {
        if (!out.empty()) out += ' ';
        out += std::to_string(pos);
    }
    return out;
}

}  // namespace

TransferredProgress Read(const engine::SettingsStore& store)
{
    TransferredProgress p;
    p.CurrentLevel = std::clamp(store.GetInt(PrefsName::CurrentLevel, 1), 1, Globals::NumTotalLevels + 1);
    p.Coins = std::clamp(store.GetInt(PrefsName::Coins, Globals::DefaultCoins), 0, TransferCode::MaxCoins);
    // Any other stored value counts as chosen and shows the stored words, as American does.
    const int language = store.GetInt(PrefsName::SelectedLanguage, Globals::LangNotSelected);
    p.Language =
        language == Globals::LangNotSelected || language == Globals::LangBritish ? language : Globals::LangAmerican;
    p.IsSoundOn = ReadFlag(store, PrefsName::IsSoundOn, true);
    // As Globals reads them: with no "themeChosen" (a store from before it), a dark theme was picked.
    const bool dark = ReadFlag(store, PrefsName::ThemeMode, false);
    p.ThemeChosen = store.HasKey(PrefsName::ThemeChosen) ? ReadFlag(store, PrefsName::ThemeChosen, false) : dark;
    p.IsDarkTheme = p.ThemeChosen && dark;
    p.HasRated = ReadFlag(store, PrefsName::HasRated, false);
    p.GiftPeriodStart = ReadGiftStart(store.GetString(PrefsName::LastGiftTime, ""));
    const int bonus = std::clamp(store.GetInt(PrefsName::BonusGivenOnLevel, 0), 0, TransferCode::MaxBonusLevel);
    p.BonusGivenOnLevel = bonus - bonus % MilestonePeriod;
    if (p.CurrentLevel <= Globals::NumTotalLevels) {
        p.RevealedPositions = ReadRevealed(store.GetString(PrefsName::RevealedPos, ""));
        p.HintTaken = store.GetInt(PrefsName::HintTakenForLevel, 0) == p.CurrentLevel;
        p.Finished = LevelFinish::Of(store.GetString(PrefsName::LevelFinished, ""), p.CurrentLevel);
    }
    return p;
}

bool Write(engine::SettingsStore& store, const TransferredProgress& p)
{
    using Value = engine::SettingsStore::Value;
    const std::pair<std::string_view, Value> carried[] = {
        {PrefsName::CurrentLevel, p.CurrentLevel},
        {PrefsName::Coins, p.Coins},
        {PrefsName::SelectedLanguage, p.Language},
        {PrefsName::IsSoundOn, p.IsSoundOn ? 1 : 0},
        {PrefsName::ThemeMode, p.IsDarkTheme ? 1 : 0},
        {PrefsName::ThemeChosen, p.ThemeChosen ? 1 : 0},
        {PrefsName::HasRated, p.HasRated ? 1 : 0},
        {PrefsName::LastGiftTime, p.GiftPeriodStart ? p.GiftPeriodStart->Format(engine::StoredDateTimePattern) : ""},
        {PrefsName::RevealedPos, Joined(p.RevealedPositions)},
        {PrefsName::HintTakenForLevel, p.HintTaken ? p.CurrentLevel : 0},
        {PrefsName::BonusGivenOnLevel, p.BonusGivenOnLevel},
        {PrefsName::LevelFinished, p.Finished ? LevelFinish{p.CurrentLevel, *p.Finished}.Format() : ""},
    };
    std::vector<std::pair<std::string_view, std::optional<Value>>> before;
    for (const auto& [key, value] : carried) {
        before.emplace_back(key, store.GetValue(key));
        store.SetValue(key, value);
    }
    store.Save();
    if (!store.HasUnsavedChanges()) return true;
    // Not saved: the old progress back in memory too, so that nothing changes (a later save
    // writes what the file already holds).
    for (const auto& [key, value] : before) store.SetValue(key, value);
    return false;
}

std::string Summary(const TransferredProgress& p)
{
    const std::string coins = std::to_string(p.Coins) + (p.Coins == 1 ? " coin" : " coins");
    if (p.CurrentLevel > Globals::NumTotalLevels) return "every level done, " + coins;
    return "level " + std::to_string(p.CurrentLevel) + ", " + coins;
}

}  // namespace velkaro::ProgressTransfer
