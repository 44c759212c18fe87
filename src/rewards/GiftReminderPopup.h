// GiftReminderPopup: asks the player, in the game's own words and at a moment that explains it,
// whether to be reminded when the next gift is ready, on a platform whose notices need the
// player's leave (a browser); elsewhere it never shows. It comes a moment after a gift is opened,
// once the coins are seen, and only while the platform has not been answered and the player has
// not said "Not now" before: Yes puts the platform's own question (a browser allows it only
// after such a tap), "Not now" is remembered ("giftReminderDeclined") and the question never
// comes again. Leaving the gift screen before it shows leaves it for the next gift.
//
// On the daily gift screen's node (its routine ends with the screen); the popup node is wired in
// the scene, and DailyGiftHandler offers it after each opening.
#pragma once

#include "platform/Behaviour.h"
#include "platform/Node.h"
#include "platform/Routine.h"

namespace velkaro {

class GiftReminderPopup : public engine::Behaviour {
public:
    engine::Node* Popup = nullptr;  // shown and hidden here; starts hidden

    static constexpr const char* Question = "Remind me when the next gift is ready?";
    static constexpr double OfferDelaySeconds = 1.5;  // after the box opens: the coins come first

    // From DailyGiftHandler once a gift is opened: the question, in a moment, when it is due.
    void OfferAfterGift();
    // Bound to the popup's buttons.
    void Yes();
    void NotNow();

    // True while the question is due: the platform needs the player's leave and has not been
    // answered, and the player has not said "Not now".
    static bool IsDue();

private:
    engine::Routine ShowLater();
    void Hide();
};

}  // namespace velkaro
