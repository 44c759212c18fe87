// Toasts: the nodes of the two toasts, ready to be placed on a screen. Both start switched off;
// a caller sets Globals::ToastMessage and activates one to show it.
//  - BuildTopToast: "TopToast", a pill under the top bar with the message. It slides in and
//    fades in (about 250 ms, easing out) each time it is activated, and "ToastHide" takes it
//    away again. Carries TopToastHandler, wired to its label.
//  - BuildBottomToast: "BottomToast", a pill near the bottom edge whose label fades in black,
//    holds and fades out (ToastHandler); the pill follows the same timing.
//  - BuildSaveProblemNotice: "SaveNotice", for the whole window above every screen: a dark
//    card under the top bar saying that progress cannot be saved right now, shown once a run
//    by SaveProblemNotice. Dark on purpose: it is not one of the game's own toasts, and it
//    reads the same over the light and the dark theme.
//  - BuildRecoveredProgressNotice: "RecoveredNotice", for the whole window above every screen:
//    a popup (backdrop and card) saying that the saved progress was damaged and what of it was
//    recovered, shown at the start of a run that recovered a damaged file and closed by its
//    Continue button (RecoveredProgressNotice).
#pragma once

#include <memory>

#include "platform/Node.h"

namespace velkaro::scene {

std::unique_ptr<engine::Node> BuildTopToast();
std::unique_ptr<engine::Node> BuildBottomToast();
std::unique_ptr<engine::Node> BuildSaveProblemNotice();
std::unique_ptr<engine::Node> BuildRecoveredProgressNotice();

}  // namespace velkaro::scene
