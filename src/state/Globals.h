// Globals: the player's state over the stored settings, the tuning constants, and the transient
// fields through which one screen hands a request to the next.
//
//  - Stored properties read the stored settings on every get (an in-memory lookup) and never
//    write; every setter writes and then saves, so each change is durable before it returns.
//    Booleans are stored as 1 or 0 and read as true only when the stored value is exactly 1.
//    Setters do not validate.
//  - The stored file may have been damaged or edited: a value of the wrong type reads as the
//    default, and CurrentLevel outside 1 to NumTotalLevels + 1 reads as the nearest of them
//    (logged once a run); arithmetic on stored integers saturates (engine::SaturatingAdd).
//  - Writes that belong together (a level finished and the coins it paid, a price and what it
//    bought, the next level and the reset of the last one's scratch) are made inside one
//    SaveTogether: they are saved at once when it ends, so a kill keeps all of them or none.
//  - Transient fields live in memory only and start from the values below at every launch
//    (ResetLaunchState); nothing else resets them.
//  - Globals is also a behaviour on a scene node that stays active for the whole run; its start
//    hook runs the gift clock: it stamps the first start of the game as the start of the first
//    gift period, then raises IsGiftAvailableNow once the period has run out (checked every 5 s).
#pragma once

#include <string>
#include <string_view>

#include "platform/Behaviour.h"
#include "state/PrefsName.h"
#include "state/ServiceConfig.h"

namespace velkaro {

class Globals : public engine::Behaviour {
public:
    // ---- stored properties (key, default) -------------------------------------------------
    static int TotalCoins();  // "coins", DefaultCoins
    static void SetTotalCoins(int value);
    static bool IsSoundOn();  // "isSoundOn", true
    static void SetIsSoundOn(bool value);
    static int CurrentLevel();  // "currentLevel", 1; held within 1..NumTotalLevels + 1
    static void SetCurrentLevel(int value);
    static bool HasRated();  // "hasRated", false
    static void SetHasRated(bool value);
    static std::string RevealedPositions();  // "revealedPos", ""
    static void SetRevealedPositions(std::string_view value);
    static int HintTakenForLevel();  // "hintTakenForLevel", 0
    static void SetHintTakenForLevel(int value);
    static int BonusGivenOnLevel();  // "bonusGivenOnLevel", 0
    static void SetBonusGivenOnLevel(int value);
    static std::string LastGiftTime();  // "lastGiftTime", ""
    static void SetLastGiftTime(std::string_view value);
    static int ClaimedDailyGiftCount();  // "claimedDailyGifts", 0
    static void SetClaimedDailyGiftCount(int value);
    static bool IsDarkTheme();  // "themeMode", false
    static void SetIsDarkTheme(bool value);
    // "themeChosen": the player picked the theme (else a start follows the system's). Absent,
    // as in a store from before it existed, only a stored dark theme counts as a choice: light
    // was the default then, dark was always picked.
    static bool IsThemeChosen();
    static void SetIsThemeChosen(bool value);
    static int LevelNotificatoinId();  // "levelNotificationId", -1
    static void SetLevelNotificatoinId(int value);
    static std::string LevelFinished();  // "levelFinished", "": how the level in play was finished (LevelFinish.h)
    static void SetLevelFinished(std::string_view value);
    static bool GiftReminderDeclined();  // "giftReminderDeclined", false: "Not now" to the gift's reminder
    static void SetGiftReminderDeclined(bool value);

    // While one of these lives, the setters write without saving; the outermost saves every
    // write at once as it ends. Main thread only, as every setter.
    class SaveTogether {
    public:
        SaveTogether();
        ~SaveTogether();
        SaveTogether(const SaveTogether&) = delete;
        SaveTogether& operator=(const SaveTogether&) = delete;
    };

    // ---- tuning constants -----------------------------------------------------------------
    static constexpr std::string_view PackageName = "com.ostrandel.anagram";
    static constexpr int DefaultCoins = 30;
    static constexpr int CoinsForSolve = 20;
    static constexpr int CoinsForHint = 5;
    static constexpr int CoinsForReveal = 2;
    static constexpr int CoinsForSkip = 5;
    static constexpr int CoinsBonusFolSolving = 5;
    static constexpr int CoinsReward = 20;
    static constexpr int NumRevealsAllowed = 4;
    static constexpr int LangNotSelected = 0;
    static constexpr int LangAmerican = 1;
    static constexpr int LangBritish = 2;
    static constexpr int NumTotalLevels = 140;
    static constexpr int MilestoneRewardLevel = 70;
    static constexpr int FreeGiftTimeInHours = 8;
    static constexpr int REWARD_AD_COINS = 0;
    static constexpr int REWARD_AD_HINT = 1;
    static constexpr int REWARD_AD_SKIP = 2;

    // ---- settings: outside addresses (compiled-in defaults, see ServiceConfig.h) ----------
    // Set from the compiled-in values before anything can read them (those are constant-
    // initialised), so they are right even before ResetLaunchState runs; tests may override.
    static inline std::string WebsiteUrl{ServiceConfig::WebsiteUrl};  // the game's web page, sent in the share text
    static inline std::string SelfAdBannerUrl{
        ServiceConfig::SelfAdBannerUrl};  // cross-promotion folder, no trailing slash
    static inline std::string DeveloperPageUrl{ServiceConfig::DeveloperPageUrl};  // the maker's page in the store

    // ---- transient fields -----------------------------------------------------------------
    static inline std::string PopupType{PopupTypes::None};
    static inline std::string NextSceneForHelp;
    static inline std::string ToastMessage = "Test toast message";
    static inline bool IsWrongAnswer = false;
    static inline int KeyboardKeyWidth = 0;
    static inline int AnswerKeyWidth = 0;
    static inline bool IsGiftAvailableNow = false;
    static inline int RewardAdType = REWARD_AD_COINS;
    static inline bool IsRewardAdPending = false;
    static inline int ContinueForVideoCount = 0;
    static inline int ShopRewardAdCount = 0;

    // Puts the transient fields and the settings back to their launch values.
    static void ResetLaunchState();

    // ---- the gift clock -------------------------------------------------------------------
    static constexpr double GiftCheckPeriodSeconds = 5.0;
    static constexpr double GiftReadyMarginSeconds = 2.0;  // ready this close to the period's end

protected:
    void OnStart() override;

private:
    engine::Routine CheckGiftAvailability();  // for the whole run; never lowers the flag

    static inline bool currentLevelMendLogged = false;  // a stored level out of range is logged once a run
};

}  // namespace velkaro
