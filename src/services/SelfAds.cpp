#include "services/SelfAds.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <stdexcept>

#include "platform/Engine.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "services/JsonHelper.h"
#include "state/Globals.h"

namespace velkaro {

namespace {

constexpr std::string_view LogPrefix = "Cross-promotion: ";

bool EndsWithIgnoreCase(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size() && SelfAds::SamePackage(text.substr(text.size() - suffix.size()), suffix);
}

}  // namespace

// ---- pure helpers ------------------------------------------------------------------------------

int64_t SelfAds::NowTicks()
{
    return engine::Now().SecondsSinceYearOne();
}

bool SelfAds::SamePackage(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool SelfAds::IsSafeBannerName(std::string_view fileName)
{
    if (fileName.empty() || fileName.size() > 200 || fileName.front() == '.') return false;
    const bool plain = std::all_of(fileName.begin(), fileName.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-';
    });
    return plain && (EndsWithIgnoreCase(fileName, ".png") || EndsWithIgnoreCase(fileName, ".jpg") ||
                     EndsWithIgnoreCase(fileName, ".jpeg"));
}

std::optional<std::vector<SelfAdItem>> SelfAds::ParseIndex(std::string_view json, std::string* error)
{
    std::optional<std::vector<SelfAdItem>> items = JsonHelper::FromJson<SelfAdItem>(json, error);
    if (!items) return std::nullopt;
    std::erase_if(*items, [](const SelfAdItem& item) {
        if (IsSafeBannerName(item.fileName)) return false;
        engine::Log::Error(std::string(LogPrefix) + "an entry with the banner name \"" + item.fileName +
                           "\" is left out (not a plain .png or .jpg name)");
        return true;
    });
    return items;
}

// ---- the current list --------------------------------------------------------------------------

void SelfAds::ReplaceItems(std::vector<SelfAdItem> items)
{
    auto replacement = std::make_shared<const std::vector<SelfAdItem>>(std::move(items));
    std::lock_guard lock(itemsMutex);
    selfAdItems = std::move(replacement);
}

std::shared_ptr<const std::vector<SelfAdItem>> SelfAds::Items()
{
    std::lock_guard lock(itemsMutex);
    return selfAdItems;
}

std::vector<SelfAdItem> SelfAds::CurrentItems()
{
    auto items = Items();
    return items ? *items : std::vector<SelfAdItem>{};
}

std::optional<SelfAdItem> SelfAds::GetSelfAd()
{
    const auto items = Items();  // the list as it is now; the worker may swap in another
    if (!isAvailable || !items || items->empty()) return std::nullopt;
    const SelfAdItem* picked = nullptr;
    for (int i = 0; i < MaxPicks; ++i) {
        picked = &(*items)[static_cast<size_t>(engine::RandomRange(0, static_cast<int>(items->size())))];
        if (!SamePackage(picked->androidPackageName, Globals::PackageName)) break;
    }
    return *picked;
}

bool SelfAds::FillData()
{
    if (!engine::Files::Exists(adFilePath)) return true;
    const std::optional<std::string> text = engine::Files::ReadText(adFilePath);
    std::string error = "it cannot be read";
    std::optional<std::vector<SelfAdItem>> items = text ? ParseIndex(*text, &error) : std::nullopt;
    if (!items) {
        engine::Log::Error(std::string(LogPrefix) + "the saved index is ignored: " + error);
        return false;
    }
    const bool any = !items->empty();
    ReplaceItems(std::move(*items));
    if (any) isAvailable = true;  // never lowered in a run
    return true;
}

// ---- start-up ----------------------------------------------------------------------------------

int64_t SelfAds::ReadStoredTicks()
{
    const std::string text = engine::Settings().GetString(KeyTicks, "0");
    int64_t ticks = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    auto [end, ec] = std::from_chars(first, last, ticks);
    if (text.empty() || ec != std::errc() || end != last) {
        engine::Log::Error(std::string(LogPrefix) + "the stored \"ticks\" \"" + text +
                           "\" is not a decimal integer; the last fetch counts as never");
        return 0;
    }
    return ticks;
}

void SelfAds::OnStart()
{
    storageLocation = engine::Services().DataDirectory();
    adFilePath = storageLocation / IndexFileName;
    adDownloadUrl = Globals::SelfAdBannerUrl + "/" + std::string(IndexFileName);

    bool savedIndexUsable = true;
    if (engine::Settings().GetInt(KeyIsSelfReady, 0) == 1) savedIndexUsable = FillData();

    const int64_t now = NowTicks();
    const int64_t last = ReadStoredTicks();
    // now - last <= the interval, written so that no stored value can overflow it; a negative
    // difference (the clock put back) counts as recent.
    const bool recent = last != 0 && last >= now - FetchIntervalSeconds;
    if (recent && savedIndexUsable) return;

    StartRoutine(ProcessOnUiThread());
    DownloadAdBanners();
}

void SelfAds::DownloadAdBanners()
{
    if (engine::Settings().GetInt(KeyFailedCount, 0) > MaxFailedFetches) return;
    DownloadJob job;
    job.Http = &engine::Services().Http();
    job.IndexUrl = adDownloadUrl;
    job.IndexPath = adFilePath;
    job.BannerBaseUrl = Globals::SelfAdBannerUrl;
    job.StorageLocation = storageLocation;
    engine::Engine::Current().StartWorker([job = std::move(job)] { DownloadHelper(job); });
}

// ---- the worker --------------------------------------------------------------------------------

void SelfAds::DownloadHelper(const DownloadJob& job)
{
    try {
        job.Http->GetToFile(job.IndexUrl, job.IndexPath);
        const std::optional<std::string> text = engine::Files::ReadText(job.IndexPath);
        if (!text) throw std::runtime_error("the downloaded index cannot be read");
        std::string error;
        std::optional<std::vector<SelfAdItem>> items = ParseIndex(*text, &error);
        if (!items) throw std::runtime_error("the downloaded index does not parse: " + error);
        ReplaceItems(*items);
        for (const SelfAdItem& item : *items) {
            const std::filesystem::path saved = job.StorageLocation / item.fileName;
            // A banner saved once is kept, even if the server's copy changes.
            if (!engine::Files::Exists(saved)) job.Http->GetToFile(job.BannerBaseUrl + "/" + item.fileName, saved);
        }
        shouldMarkReady.store(true, std::memory_order_release);
    } catch (const std::exception& e) {
        // An offline machine is ordinary, not an error: the failure is counted and tried again.
        engine::Log::Info(std::string(LogPrefix) + "the fetch failed: " + e.what());
        shouldUpdateFailedCount.store(true, std::memory_order_release);
    }
}

// ---- back on the main thread -------------------------------------------------------------------

engine::Routine SelfAds::ProcessOnUiThread()
{
    while (true) {
        co_await engine::WaitSeconds(1.0);
        if (shouldUpdateFailedCount.load(std::memory_order_acquire)) {
            engine::Settings().SetInt(KeyFailedCount, engine::Settings().GetInt(KeyFailedCount, 0) + 1);
            co_return;
        }
        if (shouldMarkReady.load(std::memory_order_acquire)) {
            engine::Settings().SetInt(KeyIsSelfReady, 1);
            engine::Settings().SetString(KeyTicks, std::to_string(NowTicks()));
            FillData();
            co_return;
        }
    }
}

void SelfAds::ResetLaunchState()
{
    {
        std::lock_guard lock(itemsMutex);
        selfAdItems.reset();
    }
    isAvailable = false;
    adFilePath.clear();
    adDownloadUrl.clear();
    storageLocation.clear();
    shouldUpdateFailedCount.store(false);
    shouldMarkReady.store(false);
}

}  // namespace velkaro
