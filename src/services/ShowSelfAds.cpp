#include "services/ShowSelfAds.h"

#include <algorithm>
#include <memory>
#include <string>

#include "platform/Animator.h"
#include "platform/Engine.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "services/SelfAds.h"
#include "state/Globals.h"

namespace velkaro {

void ShowSelfAds::OnActivate()
{
    isActive = true;
    AdItem = SelfAds::GetSelfAd();
    if (!AdItem || AdItem->androidPackageName.empty() ||
        SelfAds::SamePackage(AdItem->androidPackageName, Globals::PackageName))
        isActive = false;
    StartRoutine(DelayedActive());
    SetTappable(false);
    if (!isActive) return;
    if (!ShowBanner(*AdItem)) return;
    if (ParentAnimator)
        ParentAnimator->SetBool(ShowParameter, true);
    else
        engine::Log::Error("ShowSelfAds on \"" + GetNode().Name + "\" has no animator wired");
    SetTappable(true);
}

bool ShowSelfAds::ShowBanner(const SelfAdItem& item)
{
    // SelfAds keeps only plain banner names, so this stays inside the data folder.
    const std::filesystem::path path = engine::Services().DataDirectory() / item.fileName;
    const auto bytes = engine::Files::ReadBytes(path);
    if (!bytes) {
        engine::Log::Error("Cross-promotion: the banner " + path.string() + " cannot be read");
        return false;
    }
    std::shared_ptr<const engine::Bitmap> bitmap = engine::Services().Images().Decode(*bytes);
    if (!bitmap || bitmap->Width <= 0 || bitmap->Height <= 0) {
        engine::Log::Error("Cross-promotion: the banner " + path.string() + " is not a PNG or JPEG picture");
        return false;
    }
    engine::Image* image = GetNode().Get<engine::Image>();
    if (!image) {
        engine::Log::Error("ShowSelfAds on \"" + GetNode().Name + "\" has no image to show the banner on");
        return false;
    }
    engine::Picture picture;
    picture.Pixels = std::move(bitmap);
    picture.SubX = 0;  // from the bottom-left corner
    picture.SubY = 0;
    picture.SubWidth = std::min(picture.Pixels->Width, BannerWidth);
    picture.SubHeight = std::min(picture.Pixels->Height, BannerHeight);
    image->Sprite = std::move(picture);
    image->Enabled = true;
    return true;
}

engine::Routine ShowSelfAds::DelayedActive()
{
    co_await engine::WaitSeconds(HideDelaySeconds);
    GetNode().SetActive(isActive);
}

void ShowSelfAds::SetTappable(bool tappable)
{
    if (auto* button = GetNode().Get<engine::Button>()) button->Interactable = tappable;
}

void ShowSelfAds::OpenPromotionGamePage()
{
    if (!AdItem) return;
    engine::Services().Urls().Open(std::string(StoreLinkPrefix) + AdItem->androidPackageName);
}

}  // namespace velkaro
