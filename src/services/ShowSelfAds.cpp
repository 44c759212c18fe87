/*
 * Carries one banner from pick to screen as a relay between threads: OnActivate chooses the app
 * and starts the hide routine, StartDecode hands the reading and decoding to a worker, and
 * ShowDecoded finishes on the main thread. The worker gets copies of the path, the pointers and
 * the activation number and leaves the members alone, which is why there is no lock. `activations`
 * ties a result to the activation that asked for it, and `alive` tells whether the object still
 * exists.
 */
#include "services/ShowSelfAds.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Animator.h"
#include "platform/Engine.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/PictureHeader.h"
#include "platform/Text.h"
#include "services/SelfAds.h"
#include "state/Globals.h"

namespace velkaro {

void ShowSelfAds::OnActivate()
{
    ++activations;  // what an earlier activation's decode brings back is dropped
    decodePending = false;
    isActive = true;
    AdItem = SelfAds::GetSelfAd();
    if (!AdItem || AdItem->androidPackageName.empty() ||
        SelfAds::SamePackage(AdItem->androidPackageName, Globals::PackageName))
        isActive = false;
    // Started before the early return below, because this routine is what hides the node when
    // nothing was picked. It reads isActive only after its wait.
    StartRoutine(DelayedActive());
    // The image may still hold the previous picture while AdItem already names the new app, so a
    // tap now could open a page that does not match what is seen.
    SetTappable(false);
    if (!isActive) return;
    StartDecode(*AdItem);
}

void ShowSelfAds::StartDecode(const SelfAdItem& item)
{
    // SelfAds keeps only plain banner names, so this stays inside the data folder.
    const std::filesystem::path path = engine::Services().DataDirectory() / item.fileName;
    // Both outlive every worker and every decode: the engine joins its workers before it goes,
    // and the platform outlives the engine.
    engine::ImageDecoder* decoder = &engine::Services().Images();
    engine::MainThreadQueue* mainThread = &engine::Engine::Current().MainThread();
    decodePending = true;
    engine::Engine::Current().StartWorker(
        [path, decoder, mainThread, self = this, life = std::weak_ptr<char>(alive), activation = activations] {
            // Holds its own copies of everything, since the decoder may call back after the
            // worker's function has returned.
            auto showWhenBack = [mainThread, self, life, activation](Decoded decoded) {
                mainThread->Post([self, life, activation, decoded = std::move(decoded)] {
                    // Checked inside the posted task, right before the call: if it were checked on
                    // the worker, the behaviour could still go before the task runs.
                    if (!life.expired()) self->ShowDecoded(activation, decoded);
                });
            };
            std::string problem;
            std::optional<std::vector<uint8_t>> bytes = ReadChecked(path, problem);
            // A failure takes the same way back as a picture, so ShowDecoded also clears
            // decodePending and logs the reason on the main thread.
            if (!bytes) return showWhenBack({nullptr, problem});
            // At once here on the desktop; later, from the main-thread queue, in the browser.
            decoder->DecodeAsync(std::move(*bytes), [showWhenBack](std::shared_ptr<const engine::Bitmap> bitmap) {
                if (!bitmap || bitmap->Width <= 0 || bitmap->Height <= 0)
                    return showWhenBack({nullptr, "is not a PNG or JPEG picture"});
                showWhenBack({std::move(bitmap), ""});
            });
        });
}

// The texts put in `problem` are sentence endings: ShowDecoded puts the banner's name in front of
// them.
std::optional<std::vector<uint8_t>> ShowSelfAds::ReadChecked(const std::filesystem::path& path, std::string& problem)
{
    std::optional<std::vector<uint8_t>> bytes = engine::Files::ReadBytes(path);
    if (!bytes) {
        problem = "cannot be read";
        return std::nullopt;
    }
    std::string why;
    const std::optional<engine::PictureHeader> header = engine::PictureHeader::Read(*bytes, &why);
    if (!header) {
        problem = engine::Concat("is not a PNG or JPEG picture (", why, ")");
        return std::nullopt;
    }
    if (!header->WithinLimit()) {
        problem = engine::Concat("claims ", header->Width, " x ", header->Height, " pixels; it is not decoded");
        return std::nullopt;
    }
    return bytes;
}

void ShowSelfAds::ShowDecoded(uint64_t activation, const Decoded& decoded)
{
    // Must come before decodePending is cleared: if result 1 arrives when the counter is at 2,
    // decode 2 may still be running and the flag is its own.
    if (activation != activations) return;  // a later activation has its own decode
    decodePending = false;
    // Deactivation does not raise the counter, so the test above cannot catch it.
    if (!GetNode().ActiveInHierarchy()) return;  // gone from the screen meanwhile
    const std::string name = AdItem ? AdItem->fileName : std::string();
    if (!decoded.Pixels) {
        engine::Log::Error("Cross-promotion: the banner " + name + " " + decoded.Problem);
        return;
    }
    engine::Image* image = GetNode().Get<engine::Image>();
    if (!image) {
        engine::Log::Error("ShowSelfAds on \"" + GetNode().Name + "\" has no image to show the banner on");
        return;
    }
    engine::Picture picture;
    picture.Pixels = decoded.Pixels;
    picture.SubX = 0;  // from the bottom-left corner
    picture.SubY = 0;
    // A 1024 x 300 picture is cut to 800 x 200; a 640 x 100 one keeps its size.
    picture.SubWidth = std::min(picture.Pixels->Width, BannerWidth);
    picture.SubHeight = std::min(picture.Pixels->Height, BannerHeight);
    image->Sprite = std::move(picture);
    image->Enabled = true;
    if (ParentAnimator)
        ParentAnimator->SetBool(ShowParameter, true);
    else
        engine::Log::Error("ShowSelfAds on \"" + GetNode().Name + "\" has no animator wired");
    SetTappable(true);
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
