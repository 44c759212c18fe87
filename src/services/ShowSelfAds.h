// ShowSelfAds: the cross-promotion banner on the gameplay screen's "SelfAd" node. Each time the
// node is activated it picks an app (SelfAds::GetSelfAd), reads and decodes that app's saved
// banner and shows it on the node's own image, then raises "IsShowSelfAd" on ParentAnimator
// for the reveal. With nothing to show (no list, this game's own entry, an empty package name)
// the node hides itself 0.1 s after the activation (DelayedActive). A tap on the banner opens
// the app's store page.
//
// A banner is 800 x 200 pixels: a larger picture shows the 800 x 200 at its bottom-left corner,
// a smaller one is shown whole. A banner that cannot be read or decoded is logged; the node stays
// active with its previous picture, and the animator is not raised. The banner answers taps only
// while a picture of this activation is in place, so an invisible banner never opens a page.
#pragma once

#include <optional>
#include <string_view>

#include "platform/Behaviour.h"
#include "services/SelfAdItem.h"

namespace engine {
class Animator;
}

namespace velkaro {

class ShowSelfAds : public engine::Behaviour {
public:
    static constexpr std::string_view ShowParameter = "IsShowSelfAd";
    static constexpr std::string_view StoreLinkPrefix = "market://details?id=";
    static constexpr int BannerWidth = 800;   // pixels
    static constexpr int BannerHeight = 200;  // pixels
    static constexpr double HideDelaySeconds = 0.1;

    // ---- wiring ---------------------------------------------------------------------------
    // The reveal's animation controller; it must sit before this behaviour on its node (or on
    // a parent), so that its own activation has reset the parameter before this one raises it.
    engine::Animator* ParentAnimator = nullptr;

    // Bound to a tap on the banner: opens the store page of the app shown, if any.
    void OpenPromotionGamePage();

    const std::optional<SelfAdItem>& ShownItem() const { return AdItem; }  // for tests
    static void ResetLaunchState() { isActive = false; }

protected:
    void OnActivate() override;

private:
    engine::Routine DelayedActive();
    bool ShowBanner(const SelfAdItem& item);  // steps 6 to 9; false when the picture fails
    void SetTappable(bool tappable);

    std::optional<SelfAdItem> AdItem;
    static inline bool isActive = false;  // whether the banner's node is to stay active
};

}  // namespace velkaro
