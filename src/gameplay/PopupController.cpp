#include "gameplay/PopupController.h"

#include "gameplay/GamePlayHandler.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/Saturating.h"
#include "state/Globals.h"

namespace velkaro {

using engine::SetActive;  // null-safe

namespace {
void SetText(engine::TextLabel* label, const std::string& text)
{
    // A label that is not wired is skipped, so the remaining texts are still set.
    if (label) label->Text = text;
}
}  // namespace

void PopupController::OnActivate()
{
    // Looked up before Show, which writes through this pointer. With no container it becomes null,
    // and Show then sets the words without a picture.
    ImageComponent = ImageContainer ? ImageContainer->Get<engine::Image>() : nullptr;
    if (Globals::PopupType == PopupTypes::Solve)
        Show(ImageSolve, WordingSolve);
    else if (Globals::PopupType == PopupTypes::NotEnoughCoins)
        Show(ImageNotEnoughCoins, WordingNotEnoughCoins);
    else
        engine::Log::Error("No popup type was set before showing poopup");
}

void PopupController::Show(const engine::Picture& picture, const Wording& wording)
{
    if (ImageComponent) ImageComponent->Sprite = picture;
    SetText(Caption, wording.Caption);
    SetText(YesText, wording.Yes);
    SetText(NoText, wording.No);
}

// The balance was tested when the popup opened. A level that is already finished is not solved
// again, and nothing is charged for it.
void PopupController::YesBtnClicked()
{
    if (Globals::PopupType == PopupTypes::Solve) {
        GamePlayHandler* gameplay = SceneGamePlay ? SceneGamePlay->Get<GamePlayHandler>() : nullptr;
        if (!gameplay) {
            engine::Log::Error("The solve popup has no gameplay screen to solve");
        } else if (!gameplay->IsLevelFinished()) {
            Globals::SaveTogether save;  // the price and the level solved: a kill keeps both or neither
            Globals::SetTotalCoins(engine::SaturatingAdd(Globals::TotalCoins(), -Globals::CoinsForSolve));
            gameplay->Solve();
        }
    } else if (Globals::PopupType == PopupTypes::NotEnoughCoins) {
        SetActive(SceneGamePlay, false);
        SetActive(SceneShop, true);
    }
    SetActive(Popup, false);
}

void PopupController::NoBtnClicked()
{
    SetActive(Popup, false);
}

}  // namespace velkaro
