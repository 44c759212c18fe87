/*
 * Marks the video's purpose as coins before handing over to AdsManager, whose reward handler reads
 * that purpose later, and counts the presses in Globals.
 */
#include "rewards/ShopHandler.h"

#include "platform/Log.h"
#include "platform/Node.h"
#include "rewards/AdsManager.h"
#include "state/Globals.h"

namespace velkaro {

using engine::SetActive;  // null-safe

void ShopHandler::OnCreate()
{
    SetActive(IosSection, false);
    SetActive(AndroidSection, true);
}

void ShopHandler::ShowRewardedAd()
{
    Globals::RewardAdType = Globals::REWARD_AD_COINS;
    if (AdsManager::Instance)
        AdsManager::Instance->ShowRewardedAds();
    else
        engine::Log::Error("The shop's video was asked for before the ads manager exists");
    ++Globals::ShopRewardAdCount;
    // The first press makes the count 1 and leaves the sections alone; the second makes it 2.
    if (Globals::ShopRewardAdCount > 1) {
        SetActive(IosSection, false);
        SetActive(AndroidSection, false);
    }
}

}  // namespace velkaro
