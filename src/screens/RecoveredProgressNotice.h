// RecoveredProgressNotice: tells the player, as the run starts, that their saved progress was
// damaged, and what of it the stored settings could recover (SettingsStore::Recovered): the
// level and the coins, in those words, and where the damaged file is kept. The game has already
// gone on from what was recovered; this only says so, once, over whatever screen comes first,
// rather than let the player find level 1 and 30 coins with no word why (the log has the rest).
//
// It sits on a node that stays active for the whole run. At its start it reads the store once:
// nothing was damaged, nothing shows. Otherwise it fills `Message` and `KeptAs` and shows
// `Popup` (a card over a backdrop, so it owns the taps and the keys), until its button calls
// Close.
#pragma once

#include <string>

#include "platform/Behaviour.h"
#include "platform/Node.h"
#include "platform/SettingsStore.h"
#include "platform/Widgets.h"

namespace velkaro {

class RecoveredProgressNotice : public engine::Behaviour {
public:
    static constexpr const char* Title = "Your saved progress was damaged";

    engine::Node* Popup = nullptr;         // wired: starts inactive
    engine::TextLabel* Message = nullptr;  // wired: what was recovered
    engine::TextLabel* KeptAs = nullptr;   // wired: where the damaged file is

    void Close();  // the popup's button

    // What was recovered, in a player's words: "Level 37 and 120 coins were recovered.", or
    // which of the two could not be; `level` and `coins` as the game reads them now.
    static std::string Wording(const engine::SettingsStore::Recovery& recovery, int level, int coins);
    // "The damaged file is kept as settings.db.damaged-...", or that it was left where it is.
    static std::string KeptAsWording(const engine::SettingsStore::Recovery& recovery);

protected:
    void OnStart() override;
};

}  // namespace velkaro
