// DailyGiftHandler: the behaviour of the daily gift screen. While the screen is active it counts
// down, every second, to the end of the gift period stored in Globals::LastGiftTime; once the
// countdown has run out the closed box may be tapped. Opening it starts the next period at
// once, reports the gift, dissolves the box, shows and adds 5 to 10 coins with a sound, lowers
// IsGiftAvailableNow, asks for the "gift is ready" notice at the end of the new period and, where
// notices need the player's leave, offers to remind the player of it (GiftReminderPopup).
//
// The screen computes readiness itself (1 s threshold) from the stored time; the menu's
// indicator (GiftBox) shows the gift clock's flag instead. The two meet only in stored settings.
// The countdown routine lives while the screen is active and starts afresh on each activation.
#pragma once

#include <string>

#include "platform/Behaviour.h"
#include "platform/LocalDateTime.h"
#include "platform/Widgets.h"
#include "platform/services/Audio.h"

namespace velkaro {

class GiftReminderPopup;

class DailyGiftHandler : public engine::Behaviour {
public:
    // ===== wiring (from the scene, in declaration order) ===================================
    engine::Node* GiftBox = nullptr;                // the closed box; carries a dissolve effect
    engine::Node* RotatingStarAnimation = nullptr;  // the star turning behind the box
    engine::Node* GiftCoinContainer = nullptr;      // the coins just received
    engine::TextLabel* TextBonusCoin = nullptr;     // their number
    engine::Node* TextNextGiftIn = nullptr;         // the caption beside the countdown
    engine::TextLabel* TimeLeft = nullptr;          // the countdown, or "Tap to open"
    engine::SoundClip SndCoinsReceived;
    // Offered after each opening: whether to be reminded of the next gift, where notices need
    // the player's leave (null: never asked).
    GiftReminderPopup* Reminder = nullptr;

    static constexpr const char* TapToOpenText = "Tap to open";
    static constexpr int GiftCoinsMin = 5;  // a gift pays this to GiftCoinsMax coins, all equally likely
    static constexpr int GiftCoinsMax = 10;
    static constexpr double CountdownPeriodSeconds = 1.0;
    static constexpr double OpenMarginSeconds = 1.0;  // the box opens this close to the period's end

    // Bound to a tap on the box: opens it when the countdown has run out, else does nothing.
    void OpenGiftBox();

    // "HH : MM : SS" for a remaining time in seconds (positive): the hours part of a day (whole
    // days are not shown), whole minutes and whole seconds, two digits at least.
    static std::string CountdownText(double remainingSeconds);

protected:
    void OnActivate() override;

private:
    void SetupTime(bool useCurrentTime);  // (re)reads the period from the stored time
    int GetFreeCoinsToGive();             // draws this gift's coins and counts the gift
    engine::Routine UpdateTime();
    void ReportGiftOpened();

    bool isGiftOpenAllowed = false;  // only while the countdown has run out
    engine::LocalDateTime lastGiftDateTime;
    engine::LocalDateTime nextGiftDateTime;
};

}  // namespace velkaro
