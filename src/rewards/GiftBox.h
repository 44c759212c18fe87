// GiftBox: the gift-ready indicator on the menu's gift button. While the button is active it
// shows, every 2 s, whether a gift waits (Globals::IsGiftAvailableNow, raised by the gift clock):
// the open box and its star when one does, the closed box when none does; a screen reader hears
// it in the button's name ("Daily gift, ready to open", through an Accessible on its node).
//
// It also carries the phone's back-button rule of the menu: while its node is active, holding
// Escape down quits the game. Other screens act on Escape's release (KeyboardNavigation.h in
// the engine), so a key held there has been released before the menu appears and never carries
// on to quit.
#pragma once

#include "platform/Behaviour.h"

namespace velkaro {

class GiftBox : public engine::Behaviour {
public:
    // ===== wiring (from the scene, in declaration order) ===================================
    engine::Node* GiftReady = nullptr;        // shown while a gift waits
    engine::Node* GiftBoxUnopened = nullptr;  // shown while none waits
    engine::Node* RotatingStar = nullptr;     // shown while a gift waits

    static constexpr double CheckPeriodSeconds = 2.0;
    static constexpr const char* ReadySuffix = ", ready to open";

protected:
    void OnActivate() override;
    void OnFrame() override;

private:
    engine::Routine CheckGiftReady();
};

}  // namespace velkaro
