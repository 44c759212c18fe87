// ShowSelfAds: the cross-promotion banner on the gameplay screen's "SelfAd" node. Each time the
// node is activated it picks an app (SelfAds::GetSelfAd), reads and decodes that app's saved
// banner and shows it on the node's own image, then raises "IsShowSelfAd" on ParentAnimator
// for the reveal. With nothing to show (no list, this game's own entry, an empty package name)
// the node hides itself 0.1 s after the activation (DelayedActive). A tap on the banner opens
// the app's store page.
//
// The banner is read on a worker thread (at most SelfAds::MaxBannerBytes of it) and its header
// checked against SelfAds::BannerLimits (so a picture that claims too many pixels is never
// decoded), then decoded within those limits (ImageDecoder::DecodeAsync: on that worker, by a
// helper process, on the desktop; by the browser, which decodes only asynchronously, in the web
// build), and the result comes back through the main-thread queue; until then the node is active
// but shows nothing new. A result that arrives after the node was deactivated or activated
// again, or after this behaviour is gone, is dropped.
//
// A banner is 800 x 200 pixels: a larger picture shows the 800 x 200 at its bottom-left corner,
// a smaller one is shown whole. A banner that cannot be read or decoded is logged; the node stays
// active with its previous picture, and the animator is not raised. One that the decoder refuses
// (not a picture, damaged, over the limits, or it broke the decoder) is removed from the data
// folder too, so that the next due fetch fetches it again instead of every pick failing on it; a
// decode that could not be tried (the game shutting down) removes nothing. The banner answers
// taps only while a picture of this activation is in place, so an invisible banner never opens a
// page.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Behaviour.h"
#include "services/SelfAdItem.h"

namespace engine {
class Animator;
struct Bitmap;
class ImageDecoder;
}  // namespace engine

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

    const std::optional<SelfAdItem>& ShownItem() const { return adItem; }  // for tests
    bool DecodePending() const { return decodePending; }                   // for tests
    static void ResetLaunchState() { isActive = false; }

protected:
    void OnActivate() override;

private:
    // What the worker made of a saved banner: its pixels, or why there are none (and whether the
    // file itself is at fault).
    struct Decoded {
        std::shared_ptr<const engine::Bitmap> Pixels;
        std::string Problem;
        bool Refused = false;
    };
    // The saved banner's bytes when its size and header say it may be decoded; else nullopt, with
    // why in `problem` and `refused` set when the file is at fault. Any thread.
    static std::optional<std::vector<uint8_t>> ReadChecked(const std::filesystem::path& path, std::string& problem,
                                                           bool& refused);
    void RemoveRefused(const std::string& fileName);  // main thread

    engine::Routine DelayedActive();
    void StartDecode(const SelfAdItem& item);                       // steps 6 and 7, on a worker
    void ShowDecoded(uint64_t activation, const Decoded& decoded);  // steps 8 to 10, back on the main thread
    void SetTappable(bool tappable);

    std::optional<SelfAdItem> adItem;
    uint64_t activations = 0;  // a decode's result is shown only in the activation that asked
    bool decodePending = false;
    std::shared_ptr<char> alive = std::make_shared<char>();  // results posted back check it first
    static inline bool isActive = false;                     // whether the banner's node is to stay active
};

}  // namespace velkaro
