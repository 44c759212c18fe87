// SelfAds: the cross-promotion list, on the "Systems" node. At start-up it loads the index saved
// by an earlier fetch and, at most once every 4 days (345600 s), fetches the index (ads.json)
// and any missing banner images again on one worker thread, into the data folder. GetSelfAd
// picks an app for the banner (ShowSelfAds).
//
// Threads. The fetch is one chain of steps on HttpClient::Get (index, then each missing banner,
// then keeping the files), started on one worker (DownloadHelper). With a client that blocks (the
// desktop's) the whole chain runs there, as one call; with one that cannot (the browser's, which
// has no threads: the worker runs on the main thread) each step runs from the main-thread queue
// as its fetch ends. Either way the chain only downloads, writes files, parses the index and
// replaces the list; it never touches stored settings or nodes. It reports through two atomic
// flags that the main-thread routine ProcessOnUiThread polls every second, raised only once the
// platform has kept the files (KeepDataDirectory: at once on a disk, later in the browser's
// storage), so that nothing stored ever claims files that a reload would not find; the flags'
// release and acquire make the chain's files visible to the main thread. The list is replaced
// whole under `itemsMutex` and handed out as a shared pointer to an immutable vector, so a list
// being read stays alive while the chain swaps in a new one.
//
// Stored keys (written without forcing a save): "isSelfReady" 1 once a fetch completed;
// "ticks" the local time of the last completed fetch in whole seconds from 1 January of year 1,
// as decimal text ("0": never); "failedCount" failed fetches over the game's life, never reset;
// above 10 no fetch starts.
//
// Outside data is held at arm's length; everything from the server is checked before it is used
// or put in place:
//  - Downloads land in a staging file (".NAME.download") and are renamed into place only once
//    checked: the index once it parses, within MaxIndexBytes (256 KiB: an index needs a few) and
//    nested at most MaxIndexDepth deep, so that no index can cost the game more than a few
//    megabytes to read (the last good ads.json is kept until then); a banner once it is a PNG or
//    JPEG of at most MaxBannerBytes whose header fits BannerLimits and which has been decoded in
//    full within them (a trial decode by the platform's decoder: on the desktop in a helper
//    process, so that a decoder that loops or balloons on it harms nothing). A banner that fails
//    counts as a failed download.
//  - A saved index that is larger than MaxIndexBytes is not read at all (an older version could
//    save one of 8 MiB): it is ignored as a damaged one is.
//  - Only the first MaxEntries entries of an index are used, and a fetch writes at most
//    MaxFetchBytes; the banners beyond it wait for a later fetch. Both are logged when hit.
//  - Entries whose "fileName" is not a plain banner name (letters, digits, '.', '_', '-', not
//    starting with '.', ending .png, .jpg or .jpeg) are dropped, and logged once per fetch: the
//    name comes from the network and becomes a path in the data folder and part of an address.
//  - Names and messages from outside reach the log only through Log::Quote.
//  - Files that a killed download left behind (staging files, the HTTP client's part files) are
//    swept when cross-promotion starts.
// Recovery: a saved index that does not parse is ignored and makes a fetch due; a "ticks" that
// is not a decimal integer counts as "0", and one later than now (a clock once set ahead)
// counts as due. A kept banner that no longer decodes is removed by the banner (ShowSelfAds), and
// so fetched again by the next due fetch.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/PictureHeader.h"
#include "services/SelfAdItem.h"

namespace engine {
class HttpClient;
class ImageDecoder;
class Platform;
}  // namespace engine

namespace velkaro {

class SelfAds : public engine::Behaviour {
public:
    static constexpr std::string_view KeyIsSelfReady = "isSelfReady";
    static constexpr std::string_view KeyTicks = "ticks";
    static constexpr std::string_view KeyFailedCount = "failedCount";
    static constexpr std::string_view IndexFileName = "ads.json";
    static constexpr int64_t FetchIntervalSeconds = 345600;  // 4 days
    static constexpr int MaxFailedFetches = 10;              // no fetch while "failedCount" is above
    static constexpr int MaxPicks = 5;
    static constexpr size_t MaxEntries = 20;                      // of an index; the rest are ignored
    static constexpr int64_t MaxFetchBytes = int64_t{16} << 20;   // written by one fetch
    static constexpr int64_t MaxIndexBytes = int64_t{256} << 10;  // of ads.json, downloaded or saved
    static constexpr int MaxIndexDepth = 16;                      // arrays and objects inside one another
    static constexpr int64_t MaxBannerBytes = int64_t{4} << 20;   // of one banner file
    // A banner's most pixels: twice its 800 x 200 card a side. The card shows 800 x 200 of a
    // larger one; this keeps a decoded banner at 2.5 MB whatever its file claims.
    static constexpr engine::PictureLimits BannerLimits{1600, 400};
    static constexpr std::string_view StagingSuffix = ".download";

    // An app to show, or nullopt when no saved list is loaded or it is empty. Picks uniformly
    // with the engine generator, up to MaxPicks times while it draws this game's own entry; after
    // MaxPicks such draws that entry is returned (and the banner rejects it). Main thread only.
    static std::optional<SelfAdItem> GetSelfAd();

    // Whole seconds from 1 January of year 1, 00:00:00, to the local wall clock now.
    static int64_t NowTicks();
    // A plain banner name, safe as a file name in the data folder and in an address.
    static bool IsSafeBannerName(std::string_view fileName);
    // Case-insensitive (ASCII) comparison of package names.
    static bool SamePackage(std::string_view a, std::string_view b);
    // A file a killed download left in the data folder: a staging file or an HTTP part file.
    static bool IsLeftoverDownload(std::string_view fileName);

    // ---- read-only views, for tests ------------------------------------------------------
    static bool IsAvailable() { return isAvailable; }
    // The worker has raised one of its two flags (its pass is over, files and all).
    static bool FetchEnded()
    {
        return shouldMarkReady.load(std::memory_order_acquire) ||
               shouldUpdateFailedCount.load(std::memory_order_acquire);
    }
    static std::vector<SelfAdItem> CurrentItems();       // a copy of the current list
    static bool FetchStarted() { return fetchStarted; }  // this run started its fetch (main thread)

    // A file's bytes for a check, at most `maxBytes` of them; nullopt when it cannot be read or is
    // larger (then `tooLarge` is set). Any thread.
    static std::optional<std::vector<uint8_t>> ReadCapped(const std::filesystem::path& file, int64_t maxBytes,
                                                          bool& tooLarge);

    static void ResetLaunchState();  // every static above back to its launch value

protected:
    void OnStart() override;

private:
    // What the fetch needs, copied on the main thread before it starts.
    struct DownloadJob {
        engine::Platform* Services = nullptr;    // outlives the engine's workers and every fetch
        engine::HttpClient* Http = nullptr;      // the platform's
        engine::ImageDecoder* Images = nullptr;  // the platform's, for the trial decode
        std::string IndexUrl;
        std::filesystem::path IndexPath;
        std::string BannerBaseUrl;
        std::filesystem::path StorageLocation;
    };

    class FetchBudget;
    class Download;  // one fetch, as a chain of steps

    void DownloadAdBanners();
    static void DownloadHelper(const DownloadJob& job);  // on the worker: starts the chain
    // Checks and puts in place the downloaded index (at its staging path); its entries. Throws on
    // any failure.
    static std::vector<SelfAdItem> TakeIndex(const DownloadJob& job, FetchBudget& budget);
    // The bytes of one downloaded banner (at its staging path) when its size and header may be
    // decoded; throws otherwise (the staging file is removed).
    static std::vector<uint8_t> CheckBanner(const DownloadJob& job, const SelfAdItem& item);
    // Puts in place one banner that decoded; false when it would pass the budget (it is not kept).
    // Throws on any failure.
    static bool KeepBanner(const DownloadJob& job, const SelfAdItem& item, FetchBudget& budget);
    static void SweepLeftoverDownloads(const std::filesystem::path& folder);
    engine::Routine ProcessOnUiThread();
    // Loads the saved index into the list; false when it exists but cannot be read or parsed.
    static bool FillData();
    // The first MaxEntries entries of an index text, unsafe banner names dropped; nullopt when it
    // does not parse. With `logDropped` (once per fetch) what is left out is logged.
    static std::optional<std::vector<SelfAdItem>> ParseIndex(std::string_view json, std::string* error,
                                                             bool logDropped);
    static void ReplaceItems(std::vector<SelfAdItem> items);
    static std::shared_ptr<const std::vector<SelfAdItem>> Items();
    static int64_t ReadStoredTicks();

    // ---- class-wide state (one set per run) ----------------------------------------------
    static inline std::mutex itemsMutex;
    static inline std::shared_ptr<const std::vector<SelfAdItem>> selfAdItems;  // guarded by itemsMutex
    static inline bool isAvailable = false;                                    // main thread only
    static inline std::filesystem::path adFilePath;
    static inline std::string adDownloadUrl;
    static inline std::filesystem::path storageLocation;
    static inline std::atomic<bool> shouldUpdateFailedCount{false};
    static inline std::atomic<bool> shouldMarkReady{false};
    static inline bool fetchStarted = false;  // main thread only
};

}  // namespace velkaro
