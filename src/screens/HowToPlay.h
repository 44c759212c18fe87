// HowToPlay: the two-page tutorial on the help screen. Closing it resets it to page 1 and goes
// to the gameplay route when the help screen was reached from the first language choice of this
// run (Globals::NextSceneForHelp is "game"), otherwise back to the menu.
#pragma once

#include "platform/Behaviour.h"

namespace velkaro {

class HowToPlay : public engine::Behaviour {
public:
    engine::Node* ButtonsController = nullptr;   // the node carrying the ButtonsController
    engine::Node* SceneHowToPlay = nullptr;      // the tutorial's root
    engine::Node* GameIntroScreen = nullptr;     // page 1
    engine::Node* ButtonsIntroScreen = nullptr;  // page 2

    void ShowButtonsIntroScreen();
    void CloseTutorial();
};

}  // namespace velkaro
