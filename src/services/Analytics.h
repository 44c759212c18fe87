// Analytics: the game's four analytics events over the platform's analytics service
// (engine::Services().Analytics()). A stateless facade: each call builds a fresh parameter list,
// reads the coin balance at that moment and sends; nothing is queued, retried or remembered.
// Main thread only. Whatever the service throws reaches the caller unchanged; the one caller
// that must survive it (the gameplay controller's level-complete report) catches it there.
#pragma once

#include <string_view>

namespace velkaro {

class Analytics {
public:
    // "screen_visit" with "screen_name" = screenName, nothing else.
    static void ScreenVisit(std::string_view screenName);
    // "level_complete": "level_index", then "level", "timeTaken" (whole seconds), "hintsUsed"
    // (0 or 1), "revealsUsed", "autoSolved", "skipped", "totalCoins".
    static void LevelComplete(int levelNumber, int timeTaken, int hintsUsed, int revealsUsed, bool isAutoSolved,
                              bool isSkipped);
    // "giftOpened": "numOpened", "userMachineTime" (dd-MMMM-yyyy HH:mm:ss), "totalCoins".
    static void GiftOpened(int numOpened, std::string_view UserMachineTime);
    // "rewardAdAwarded2": "totalCoins", then "type" ("coins", "hint" or "skip").
    static void RewardAdAwarded(std::string_view type);
};

}  // namespace velkaro
