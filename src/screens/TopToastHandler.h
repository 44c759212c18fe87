// TopToastHandler: the toast at the top of a screen. Each activation of its node shows
// Globals::ToastMessage at once; 4 s later the node's animator plays "ToastHide", and 2 s after
// that the node switches itself off. To show one, set Globals::ToastMessage and activate the
// node; activating it while it is up does nothing, so the running toast is not restarted.
// What it shows is also announced (politely) for a player who cannot see it.
#pragma once

#include "platform/Behaviour.h"
#include "platform/Widgets.h"

namespace velkaro {

class TopToastHandler : public engine::Behaviour {
public:
    static constexpr double ShowSeconds = 4.0;  // before the leaving animation starts
    static constexpr double HideSeconds = 2.0;  // from "ToastHide" to the node switching off

    engine::TextLabel* TextComponent = nullptr;  // the label that shows the message (wired)

protected:
    void OnActivate() override;

private:
    engine::Routine HideToast();
};

}  // namespace velkaro
