// PopupVideohandler: an offer popup on the gameplay screen, on `PopupHint` ("hint") and on
// `PopupSkip` ("skip"). Each activation offers the assist either for a rewarded video (when
// AdsManager has one that may be offered) or for coins, never both; the choice is not revisited
// while the popup stays open. A choice runs the assist, then the popup closes, so a
// not-enough-coins popup that the assist opened stays on screen.
#pragma once

#include <string>

#include "platform/Behaviour.h"

namespace velkaro {

class PopupVideohandler : public engine::Behaviour {
public:
    std::string PopupType;                              // "hint" or "skip", set in the scene
    engine::Node* ContainerContinueForVideo = nullptr;  // its button calls ContinueForVideo
    engine::Node* ContainerContinueForCoins = nullptr;  // its button calls ContinueForCoins

    void ContinueForVideo();
    void ContinueForCoins();
    void ClosePopup();  // also the popup's close button

protected:
    void OnActivate() override;
};

}  // namespace velkaro
