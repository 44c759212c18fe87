// SaveProblemNotice: tells the player, once a run, that their progress cannot be saved right
// now (a full disk, a read-only or unreadable settings file or folder, a file another program
// has held for a while), whether a save in play found it or the start did. The stored settings keep every
// change in memory and try again at the next one (SettingsStore.h); the player keeps playing,
// but should know, rather than learn it at the next start.
//
// It sits on a node that stays active for the whole run and looks at the store once a frame (a
// flag read). The first time a save has failed it shows `Card`, a notice below the top bar
// drawn above every screen, for ShowSeconds, then plays "ToastHide" on the card's animator and
// switches it off. Later failures in the same run show nothing more: the log has them.
#pragma once

#include "platform/Behaviour.h"
#include "platform/Node.h"

namespace velkaro {

class SaveProblemNotice : public engine::Behaviour {
public:
    static constexpr double ShowSeconds = 6.0;  // long enough to read two lines
    static constexpr double HideSeconds = 0.4;  // from "ToastHide" to the card switching off

    engine::Node* Card = nullptr;  // wired: starts inactive

    bool Told() const { return told; }  // for tests

protected:
    void OnFrame() override;

private:
    engine::Routine ShowThenHide();
    bool told = false;  // this run's one notice is spent
};

}  // namespace velkaro
