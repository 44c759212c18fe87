// PopupController: the gameplay screen's confirmation popup, on the `Popup` node. Whoever opens
// it sets Globals::PopupType first (GamePlayHandler::ShowPopup):
//  - "solve": solve this level for 20 coins? Yes takes the coins and solves it.
//  - "notEnoughCoins": coins are short. Yes goes to the shop, leaving the level as it is.
// Each activation shows the type's picture and, beside it, its words: a caption saying what is
// offered and the yes and no buttons' texts (the pictures hold no text). A popup opened with
// any other type logs the fault and keeps what it showed before; yes then only closes it.
#pragma once

#include <string>

#include "platform/Behaviour.h"
#include "platform/Picture.h"
#include "platform/Widgets.h"

namespace velkaro {

class PopupController : public engine::Behaviour {
public:
    // What the popup says for one type; scene content.
    struct Wording {
        std::string Caption;
        std::string Yes;
        std::string No;
    };

    // ---- scene-wired, in this order --------------------------------------------------------
    engine::Node* SceneGamePlay = nullptr;  // carries the gameplay controller
    engine::Node* SceneShop = nullptr;
    engine::Node* Popup = nullptr;           // this popup's own node
    engine::Node* ImageContainer = nullptr;  // its image shows the picture
    engine::Picture ImageSolve;
    engine::Picture ImageNotEnoughCoins;
    engine::Image* ImageComponent = nullptr;  // looked up on ImageContainer at each activation
    engine::TextLabel* Caption = nullptr;     // the words beside the picture
    engine::TextLabel* YesText = nullptr;
    engine::TextLabel* NoText = nullptr;
    Wording WordingSolve;
    Wording WordingNotEnoughCoins;

    void YesBtnClicked();
    void NoBtnClicked();

protected:
    void OnActivate() override;

private:
    void Show(const engine::Picture& picture, const Wording& wording);
};

}  // namespace velkaro
