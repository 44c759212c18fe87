/*
 * Keeps the game's lasting values in the engine's settings, one accessor pair to a key, and runs
 * the gift clock. Getters read the settings afresh on each call, so no copy here can go stale.
 * Setters go through WriteInt or WriteString, which save at once unless a SaveTogether scope is
 * open; then the outermost scope saves once as it closes. At start-up the clock makes sure a gift
 * period has begun, then checks periodically whether it has run out and raises IsGiftAvailableNow.
 */
#include "state/Globals.h"

#include <algorithm>
#include <string>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "state/GiftPeriod.h"
#include "state/ServiceConfig.h"

namespace velkaro {

namespace {
int saveTogetherDepth = 0;  // SaveTogether scopes open now (main thread only)

void SaveUnlessTogether()
{
    if (saveTogetherDepth == 0) engine::Settings().Save();
}

int ReadInt(std::string_view key, int fallback)
{
    return engine::Settings().GetInt(key, fallback);
}
// Only a stored 1 reads as true: a 2 or -1 reads as false even where the fallback is true.
bool ReadBool(std::string_view key, bool fallback)
{
    return ReadInt(key, fallback ? 1 : 0) == 1;
}
std::string ReadString(std::string_view key)
{
    return engine::Settings().GetString(key, "");
}

void WriteInt(std::string_view key, int value)
{
    engine::Settings().SetInt(key, value);
    SaveUnlessTogether();
}
void WriteBool(std::string_view key, bool value)
{
    WriteInt(key, value ? 1 : 0);
}
void WriteString(std::string_view key, std::string_view value)
{
    engine::Settings().SetString(key, value);
    SaveUnlessTogether();
}
}  // namespace

Globals::SaveTogether::SaveTogether()
{
    ++saveTogetherDepth;
}
// Scopes nest: closing an inner one takes the depth from 2 to 1 and saves nothing, closing the
// outer one takes it to 0 and saves. The test for above 0 covers a scope still open when
// ResetLaunchState zeroes the depth; without it the depth would become -1 and later single writes
// would go unsaved.
Globals::SaveTogether::~SaveTogether()
{
    if (saveTogetherDepth > 0 && --saveTogetherDepth == 0) engine::Settings().Save();
}

int Globals::TotalCoins()
{
    return ReadInt(PrefsName::Coins, DefaultCoins);
}
void Globals::SetTotalCoins(int value)
{
    WriteInt(PrefsName::Coins, value);
}
bool Globals::IsSoundOn()
{
    return ReadBool(PrefsName::IsSoundOn, true);
}
void Globals::SetIsSoundOn(bool value)
{
    WriteBool(PrefsName::IsSoundOn, value);
}
// 0 would play the catalogue's placeholder row, -3 a screen with no level, 2147483647 would
// overflow at the next level: the nearest level there is plays instead (the stored value stays
// until the game writes the level).
int Globals::CurrentLevel()
{
    const int stored = ReadInt(PrefsName::CurrentLevel, 1);
    // The upper bound is one past NumTotalLevels, so that value passes unchanged and unlogged, and
    // callers must cope with it.
    const int level = std::clamp(stored, 1, NumTotalLevels + 1);
    // Logged once until ResetLaunchState, as the stored value stays wrong and every later call
    // would report it again.
    if (level != stored && !currentLevelMendLogged) {
        currentLevelMendLogged = true;
        engine::Log::Error("The stored " + std::string(PrefsName::CurrentLevel) + " " + std::to_string(stored) +
                           " is not a level; level " + std::to_string(level) + " is played");
    }
    return level;
}
void Globals::SetCurrentLevel(int value)
{
    WriteInt(PrefsName::CurrentLevel, value);
}
bool Globals::GiftReminderDeclined()
{
    return ReadBool(PrefsName::GiftReminderDeclined, false);
}
void Globals::SetGiftReminderDeclined(bool value)
{
    WriteBool(PrefsName::GiftReminderDeclined, value);
}
bool Globals::HasRated()
{
    return ReadBool(PrefsName::HasRated, false);
}
void Globals::SetHasRated(bool value)
{
    WriteBool(PrefsName::HasRated, value);
}
std::string Globals::RevealedPositions()
{
    return ReadString(PrefsName::RevealedPos);
}
void Globals::SetRevealedPositions(std::string_view value)
{
    WriteString(PrefsName::RevealedPos, value);
}
// The fallback 0 matches no level, since CurrentLevel never returns less than 1.
int Globals::HintTakenForLevel()
{
    return ReadInt(PrefsName::HintTakenForLevel, 0);
}
void Globals::SetHintTakenForLevel(int value)
{
    WriteInt(PrefsName::HintTakenForLevel, value);
}
int Globals::BonusGivenOnLevel()
{
    return ReadInt(PrefsName::BonusGivenOnLevel, 0);
}
void Globals::SetBonusGivenOnLevel(int value)
{
    WriteInt(PrefsName::BonusGivenOnLevel, value);
}
// The raw text, possibly empty or unreadable; GiftPeriod::ReadStart gives the checked time.
std::string Globals::LastGiftTime()
{
    return ReadString(PrefsName::LastGiftTime);
}
void Globals::SetLastGiftTime(std::string_view value)
{
    WriteString(PrefsName::LastGiftTime, value);
}
int Globals::ClaimedDailyGiftCount()
{
    return ReadInt(PrefsName::ClaimedDailyGifts, 0);
}
void Globals::SetClaimedDailyGiftCount(int value)
{
    WriteInt(PrefsName::ClaimedDailyGifts, value);
}
bool Globals::IsDarkTheme()
{
    return ReadBool(PrefsName::ThemeMode, false);
}
void Globals::SetIsDarkTheme(bool value)
{
    WriteBool(PrefsName::ThemeMode, value);
}
// Without the key, a stored dark theme counts as a choice, because light is the default.
bool Globals::IsThemeChosen()
{
    if (!engine::Settings().HasKey(PrefsName::ThemeChosen)) return IsDarkTheme();
    return ReadBool(PrefsName::ThemeChosen, false);
}
void Globals::SetIsThemeChosen(bool value)
{
    WriteBool(PrefsName::ThemeChosen, value);
}
int Globals::LevelNotificatoinId()
{
    return ReadInt(PrefsName::LevelNotificatoinId, -1);
}
void Globals::SetLevelNotificatoinId(int value)
{
    WriteInt(PrefsName::LevelNotificatoinId, value);
}
std::string Globals::LevelFinished()
{
    return ReadString(PrefsName::LevelFinished);
}
void Globals::SetLevelFinished(std::string_view value)
{
    WriteString(PrefsName::LevelFinished, value);
}

// Resets memory only; stored settings keep their values.
void Globals::ResetLaunchState()
{
    WebsiteUrl = ServiceConfig::WebsiteUrl;
    SelfAdBannerUrl = ServiceConfig::SelfAdBannerUrl;
    DeveloperPageUrl = ServiceConfig::DeveloperPageUrl;
    PopupType = PopupTypes::None;
    NextSceneForHelp.clear();
    ToastMessage = "Test toast message";
    IsWrongAnswer = false;
    KeyboardKeyWidth = 0;
    AnswerKeyWidth = 0;
    IsGiftAvailableNow = false;
    RewardAdType = REWARD_AD_COINS;
    IsRewardAdPending = false;
    ContinueForVideoCount = 0;
    ShopRewardAdCount = 0;
    currentLevelMendLogged = false;
    saveTogetherDepth = 0;
}

// ---- the gift clock ----------------------------------------------------------------------------

// A new player's first gift comes one full period after the first start, not at once.
void Globals::OnStart()
{
    if (LastGiftTime().empty()) GiftPeriod::StoreStart(engine::Now());
    StartRoutine(CheckGiftAvailability());
}

// Checks before the first wait, so a gift that came due while the game was closed is noticed at
// once. The flag is only ever raised here; code that starts a new period must lower it.
engine::Routine Globals::CheckGiftAvailability()
{
    for (;;) {
        // Negative once the end has passed: an end 5 seconds ago gives -5.
        const double remaining = GiftPeriod::ReadEnd() - engine::Now();
        if (remaining <= GiftReadyMarginSeconds) IsGiftAvailableNow = true;
        co_await engine::WaitSeconds(GiftCheckPeriodSeconds);
    }
}

}  // namespace velkaro
