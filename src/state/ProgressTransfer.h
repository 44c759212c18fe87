// ProgressTransfer: the progress a transfer code carries (TransferCode.h), read from and written
// to a settings store, so that the game (engine::Settings()) and the desktop's command line (the
// data folder's settings.db, with no engine running) move progress the same way.
//
//  - Read takes the stored values as the game reads them (a boolean is 1 or not; the level is
//    held within 1 to 141; "revealedPos" as the level restores it; a finish only of the current
//    level) and brings each into the code's range. It never writes.
//  - Write replaces every key the code carries and saves them in one (one transaction on the
//    desktop, one batch of writes in a browser): a crash half-way leaves the old progress, and so
//    does a save that does not go through (the old values come back in memory too). Keys
//    it does not carry (the analytics, the notices and the level reminder's id, the gifts'
//    count, the cross-promotion's state) stay as they are.
#pragma once

#include <string>

#include "platform/SettingsStore.h"
#include "state/TransferCode.h"

namespace velkaro::ProgressTransfer {

TransferredProgress Read(const engine::SettingsStore& store);
// False when the save did not go through (it failed, or the file is held for now): the old values
// are then put back in memory as well, so nothing has changed anywhere.
bool Write(engine::SettingsStore& store, const TransferredProgress& progress);

// What a player recognises of a progress: "level 37, 120 coins", "every level done, 45 coins".
std::string Summary(const TransferredProgress& progress);

}  // namespace velkaro::ProgressTransfer
