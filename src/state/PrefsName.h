// PrefsName: the stored-settings key names. The keys are an external interface (README.md):
// stored files from earlier runs rely on them, so they never change.
#pragma once

#include <string_view>

namespace velkaro {

struct PrefsName {
    static constexpr std::string_view Coins = "coins";
    static constexpr std::string_view IsSoundOn = "isSoundOn";
    static constexpr std::string_view CurrentLevel = "currentLevel";
    static constexpr std::string_view SelectedLanguage = "selectedLanguage";
    static constexpr std::string_view HasRated = "hasRated";
    static constexpr std::string_view RevealedPos = "revealedPos";
    static constexpr std::string_view HintTakenForLevel = "hintTakenForLevel";
    static constexpr std::string_view BonusGivenOnLevel = "bonusGivenOnLevel";
    static constexpr std::string_view LastGiftTime = "lastGiftTime";
    static constexpr std::string_view ClaimedDailyGifts = "claimedDailyGifts";
    static constexpr std::string_view ThemeMode = "themeMode";
    static constexpr std::string_view ThemeChosen = "themeChosen";
    // The field keeps the name the game's code uses everywhere; the stored key is spelt right.
    static constexpr std::string_view LevelNotificatoinId = "levelNotificationId";
    // How the level in play was finished, until the next level is set up (LevelFinish.h).
    static constexpr std::string_view LevelFinished = "levelFinished";
    // The player answered "Not now" to the reminder of the next gift (GiftReminderPopup).
    static constexpr std::string_view GiftReminderDeclined = "giftReminderDeclined";
};

// The popup type names that Globals::PopupType carries to the confirmation popup.
struct PopupTypes {
    static constexpr std::string_view None = "none";
    static constexpr std::string_view Hint = "hint";
    static constexpr std::string_view Skip = "skip";
    static constexpr std::string_view Solve = "solve";
    static constexpr std::string_view NotEnoughCoins = "notEnoughCoins";
    static constexpr std::string_view RateUs = "rateUs";
};

}  // namespace velkaro
