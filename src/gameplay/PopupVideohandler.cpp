/*
 * Offers a hint or a skip for either a video or coins, and passes the choice to the gameplay
 * screen. OnActivate shows one of two containers, whose buttons lead to ContinueForVideo or
 * ContinueForCoins; there PopupType selects the assist. Both then close the popup through
 * ClosePopup.
 */
#include "gameplay/PopupVideohandler.h"

#include "gameplay/GamePlayHandler.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "rewards/AdsManager.h"
#include "state/PrefsName.h"

namespace velkaro {

using engine::SetActive;  // null-safe

namespace {

GamePlayHandler* Gameplay()
{
    // Logs and still returns null, so each caller tests the result before using it.
    if (!GamePlayHandler::Instance) engine::Log::Error("An offer popup was answered with no gameplay screen");
    return GamePlayHandler::Instance;
}
}  // namespace

void PopupVideohandler::OnActivate()
{
    // A missing AdsManager counts as no video, so the coin offer appears. Both containers are set
    // from this one value, which keeps exactly one of the two offers switched on.
    const bool video = AdsManager::Instance && AdsManager::Instance->IsRewardedAdAvailable();
    SetActive(ContainerContinueForVideo, video);
    SetActive(ContainerContinueForCoins, !video);
}

void PopupVideohandler::ContinueForVideo()
{
    // A PopupType that is neither skip nor hint runs no assist, but the popup still closes below.
    if (PopupType == PopupTypes::Skip) {
        if (auto* gameplay = Gameplay()) gameplay->SkipLevelForVideo();
    } else if (PopupType == PopupTypes::Hint) {
        if (auto* gameplay = Gameplay()) gameplay->ShowHintForVideo();
    }
    ClosePopup();
}

void PopupVideohandler::ContinueForCoins()
{
    if (PopupType == PopupTypes::Skip) {
        if (auto* gameplay = Gameplay()) gameplay->SkipLevelForCoins();
    } else if (PopupType == PopupTypes::Hint) {
        if (auto* gameplay = Gameplay()) gameplay->ShowHintForCoins();
    }
    ClosePopup();
}

void PopupVideohandler::ClosePopup()
{
    // Switches off the node this behaviour sits on, so no separate window has to be wired. The
    // next activation checks for a video again.
    GetNode().SetActive(false);
}

}  // namespace velkaro
