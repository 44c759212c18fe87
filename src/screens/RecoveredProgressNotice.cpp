/*
 * Turns the store's recovery record into two sentences and puts them in a popup at start. The
 * record decides which values are named as recovered, while their amounts are the current level
 * and coins, which OnStart reads through Globals and passes in. The wording functions are static
 * and read no settings themselves.
 */
#include "screens/RecoveredProgressNotice.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "state/Globals.h"
#include "state/PrefsName.h"

namespace velkaro {

namespace {

bool Has(const engine::SettingsStore::Recovery& recovery, std::string_view key)
{
    return std::find(recovery.Keys.begin(), recovery.Keys.end(), key) != recovery.Keys.end();
}

std::string LevelWords(int level)
{
    // A level above the total means the last one is finished, so the number of levels is given
    // instead of a level that has no puzzle.
    if (level > Globals::NumTotalLevels) return engine::Concat("All ", Globals::NumTotalLevels, " levels");
    return engine::Concat("Level ", level);
}

std::string CoinWords(int coins)
{
    return engine::Concat(coins, coins == 1 ? " coin" : " coins");
}

}  // namespace

std::string RecoveredProgressNotice::Wording(const engine::SettingsStore::Recovery& recovery, int level, int coins)
{
    const bool hasLevel = Has(recovery, PrefsName::CurrentLevel);
    const bool hasCoins = Has(recovery, PrefsName::Coins);
    if (hasLevel && hasCoins) return LevelWords(level) + " and " + CoinWords(coins) + " were recovered.";
    // The verb follows LevelWords: "Level 37 was", but "All ... levels were".
    if (hasLevel)
        return LevelWords(level) + (level > Globals::NumTotalLevels ? " were" : " was") +
               " recovered; your coins could not be.";
    if (hasCoins) return CoinWords(coins) + " were recovered; your level could not be.";
    // Something was recovered, but neither of these two; with no keys at all the last line
    // answers.
    if (!recovery.Keys.empty()) return "Your level and coins could not be recovered.";
    return "It could not be recovered.";
}

std::string RecoveredProgressNotice::KeptAsWording(const engine::SettingsStore::Recovery& recovery)
{
    if (recovery.KeptAs.empty()) return "The damaged file could not be moved aside; it is left as it is.";
    return "The damaged file is kept as " + recovery.KeptAs + ".";
}

void RecoveredProgressNotice::OnStart()
{
    const auto& recovery = engine::Settings().Recovered();
    if (!recovery) return;
    const std::string message = Wording(*recovery, Globals::CurrentLevel(), Globals::TotalCoins());
    const std::string keptAs = KeptAsWording(*recovery);
    // Logged before the wiring check, so the words are on record even when the popup cannot show
    // them.
    engine::Log::Info(std::string("The player is told: ") + Title + ". " + message + " " + keptAs);
    if (!Popup || !Message || !KeptAs) {
        engine::Log::Error("RecoveredProgressNotice on \"" + GetNode().Name + "\" is not wired");
        return;
    }
    Message->Text = message;
    KeptAs->Text = keptAs;
    Popup->SetActive(true);
}

void RecoveredProgressNotice::Close()
{
    if (Popup) Popup->SetActive(false);
}

}  // namespace velkaro
