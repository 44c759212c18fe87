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
    adItem = SelfAds::GetSelfAd();
    if (!adItem || adItem->androidPackageName.empty() ||
        SelfAds::SamePackage(adItem->androidPackageName, Globals::PackageName))
        isActive = false;
    StartRoutine(DelayedActive());
    SetTappable(false);
    if (!isActive) return;
    StartDecode(*adItem);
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
    engine::Engine::Current().StartWorker([path, decoder, mainThread, self = this, life = std::weak_ptr<char>(alive),
                                           activation = activations] {
        auto showWhenBack = [mainThread, self, life, activation](Decoded decoded) {
            mainThread->Post([self, life, activation, decoded = std::move(decoded)] {
                if (!life.expired()) self->ShowDecoded(activation, decoded);
            });
        };
        std::string problem;
        bool refused = false;
        std::optional<std::vector<uint8_t>> bytes = ReadChecked(path, problem, refused);
        if (!bytes) return showWhenBack({nullptr, problem, refused});
        // At once here on the desktop; later, from the main-thread queue, in the browser.
        decoder->DecodeAsync(std::move(*bytes), SelfAds::BannerLimits, [showWhenBack](engine::DecodedPicture decoded) {
            const auto& b = decoded.Pixels;
            if (!b || b->Width <= 0 || b->Height <= 0)
                return showWhenBack({nullptr, decoded.Problem, decoded.Refused || b});
            showWhenBack({std::move(decoded.Pixels), "", false});
        });
    });
}

std::optional<std::vector<uint8_t>> ShowSelfAds::ReadChecked(const std::filesystem::path& path, std::string& problem,
                                                             bool& refused)
{
    bool tooLarge = false;
    std::optional<std::vector<uint8_t>> bytes = SelfAds::ReadCapped(path, SelfAds::MaxBannerBytes, tooLarge);
    refused = true;
    if (tooLarge) {
        problem = engine::Concat("is larger than ", SelfAds::MaxBannerBytes >> 20, " MiB; it is not decoded");
        return std::nullopt;
    }
    if (!bytes) {
        problem = "cannot be read";
        refused = false;  // gone, or not ours to read: nothing says the picture is bad
        return std::nullopt;
    }
    std::string why;
    const std::optional<engine::PictureHeader> header = engine::PictureHeader::Read(*bytes, &why);
    if (!header) {
        problem = engine::NotAPicture(why);
        return std::nullopt;
    }
    if (!header->Fits(SelfAds::BannerLimits)) {
        problem = engine::Concat("claims ", header->Width, " x ", header->Height, " pixels; it is not decoded");
        return std::nullopt;
    }
    refused = false;
    return bytes;
}

void ShowSelfAds::RemoveRefused(const std::string& fileName)
{
    // SelfAds keeps only plain banner names, so this stays inside the data folder.
    std::error_code ec;
    if (!std::filesystem::remove(engine::Services().DataDirectory() / fileName, ec)) return;
    engine::Log::Info("Cross-promotion: the banner " + fileName +
                      " is removed; the next fetch that is due fetches it again");
    engine::Services().KeepDataDirectory([](bool) {});  // the browser's copy forgets it too
}

void ShowSelfAds::ShowDecoded(uint64_t activation, const Decoded& decoded)
{
    if (activation != activations) return;  // a later activation has its own decode
    decodePending = false;
    if (!GetNode().ActiveInHierarchy()) return;  // gone from the screen meanwhile
    const std::string name = adItem ? adItem->fileName : std::string();
    if (!decoded.Pixels) {
        engine::Log::Error("Cross-promotion: the banner " + name + " " + decoded.Problem);
        if (decoded.Refused && adItem) RemoveRefused(adItem->fileName);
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
    if (!adItem) return;
    engine::Services().Urls().Open(std::string(StoreLinkPrefix) + adItem->androidPackageName);
}

}  // namespace velkaro
