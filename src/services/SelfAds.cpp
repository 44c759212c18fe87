// SelfAds' body: what SelfAds.h describes (the list, the fetch on one worker, the checks on
// everything a server sends), in the order a run meets it.
//
// Sections, each opened by a "// ---- <name>" banner (the file helpers and FetchBudget, the
// bytes one fetch may write, come first):
//   pure helpers            the clock's ticks, package and banner names, leftovers, ParseIndex
//   the current list        the list swapped whole under its mutex; reading the saved index and
//                           banners at start (FillData)
//   start-up                OnStart: the stored time of the last fetch, whether one is due
//   the fetch               Download, the chain of steps (index, each missing banner, keeping
//                           the files), and the checks each step makes
//   back on the main thread ProcessOnUiThread (the flags the chain raises), launch state
#include "services/SelfAds.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <exception>
#include <stdexcept>

#include "platform/Engine.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/PictureHeader.h"
#include "platform/Text.h"
#include "platform/services/ImageDecoder.h"
#include "services/JsonHelper.h"
#include "state/Globals.h"

namespace velkaro {

namespace {

constexpr std::string_view LogPrefix = "Cross-promotion: ";

namespace fs = std::filesystem;

bool EndsWithIgnoreCase(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size() && SelfAds::SamePackage(text.substr(text.size() - suffix.size()), suffix);
}

// Where a download to `destination` waits for its check: a hidden name beside it, which no
// banner name can take (they never start with '.').
fs::path StagingPath(const fs::path& destination)
{
    std::string name = ".";
    name += destination.filename().string();
    name += SelfAds::StagingSuffix;
    return destination.parent_path() / name;
}

void RemoveQuietly(const fs::path& file)
{
    std::error_code ec;
    fs::remove(file, ec);
}

// Puts a checked staging file in place; the old file stays when that fails.
void PutInPlace(const fs::path& staged, const fs::path& destination)
{
    std::error_code ec;
    fs::rename(staged, destination, ec);
    if (!ec) return;
    RemoveQuietly(staged);
    throw std::runtime_error("cannot put " + destination.filename().string() + " in place: " + ec.message());
}

}  // namespace

// The bytes one fetch has written so far, against MaxFetchBytes.
class SelfAds::FetchBudget {
public:
    // Counts a checked download; false (and logged, once) when it would pass the limit.
    bool Spend(int64_t bytes)
    {
        if (spent + bytes > MaxFetchBytes) {
            if (!exhausted)
                engine::Log::Info(std::string(LogPrefix) + "this fetch has written what it may (" +
                                  std::to_string(MaxFetchBytes >> 20) +
                                  " MiB); the other banners wait for a later one");
            exhausted = true;
            return false;
        }
        spent += bytes;
        return true;
    }
    bool Exhausted() const { return exhausted; }

private:
    int64_t spent = 0;
    bool exhausted = false;
};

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

bool SelfAds::IsLeftoverDownload(std::string_view name)
{
    if (name.size() < 2 || name.front() != '.') return false;
    if (name.ends_with(StagingSuffix)) return name.size() > StagingSuffix.size() + 1;
    // The HTTP client's temporary file: ".NAME.part-" and six characters of mkstemp's.
    constexpr std::string_view Part = ".part-";
    return name.size() > Part.size() + 6 && name.substr(name.size() - 6 - Part.size(), Part.size()) == Part;
}

std::optional<std::vector<SelfAdItem>> SelfAds::ParseIndex(std::string_view json, std::string* error, bool logDropped)
{
    const engine::JsonLimits limits{static_cast<size_t>(MaxIndexBytes), MaxIndexDepth};
    std::optional<std::vector<SelfAdItem>> items = JsonHelper::FromJson<SelfAdItem>(json, error, limits);
    if (!items) return std::nullopt;
    if (items->size() > MaxEntries) {
        if (logDropped)
            engine::Log::Error(std::string(LogPrefix) + "the index lists " + std::to_string(items->size()) +
                               " entries; only the first " + std::to_string(MaxEntries) + " are used");
        items->resize(MaxEntries);
    }
    std::erase_if(*items, [logDropped](const SelfAdItem& item) {
        if (IsSafeBannerName(item.fileName)) return false;
        if (logDropped)
            engine::Log::Error(std::string(LogPrefix) + "an entry with the banner name " +
                               engine::Log::Quote(item.fileName) + " is left out (not a plain .png or .jpg name)");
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
    const auto items = Items();  // the list as it is now; the fetch may swap in another
    if (!isAvailable || !items || items->empty()) return std::nullopt;
    const SelfAdItem* picked = nullptr;
    for (int i = 0; i < MaxPicks; ++i) {
        picked = &(*items)[static_cast<size_t>(engine::RandomRange(0, static_cast<int>(items->size())))];
        if (!SamePackage(picked->androidPackageName, Globals::PackageName)) break;
    }
    return *picked;
}

std::optional<std::vector<uint8_t>> SelfAds::ReadCapped(const fs::path& file, int64_t maxBytes, bool& tooLarge)
{
    tooLarge = false;
    // Its size first: the read then takes what the file has, not the whole cap at once.
    std::error_code ec;
    const uintmax_t size = fs::file_size(file, ec);
    if (!ec && size > static_cast<uintmax_t>(maxBytes)) {
        tooLarge = true;
        return std::nullopt;
    }
    const size_t expected = ec ? static_cast<size_t>(maxBytes) : static_cast<size_t>(size);
    std::optional<std::vector<uint8_t>> bytes = engine::Files::ReadFirstBytes(file, expected + 1);
    if (bytes && bytes->size() > static_cast<size_t>(maxBytes)) {
        tooLarge = true;
        return std::nullopt;
    }
    return bytes;
}

namespace {
std::string_view AsText(const std::vector<uint8_t>& bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::string LargerThan(int64_t bytes)
{
    return engine::Concat("it is larger than ", bytes >> 10, " KiB");
}
}  // namespace

bool SelfAds::FillData()
{
    if (!engine::Files::Exists(adFilePath)) return true;
    bool tooLarge = false;
    const std::optional<std::vector<uint8_t>> text = ReadCapped(adFilePath, MaxIndexBytes, tooLarge);
    std::string error = tooLarge ? LargerThan(MaxIndexBytes) : "it cannot be read";
    // Quietly: what it leaves out was logged by the fetch that saved it.
    std::optional<std::vector<SelfAdItem>> items = text ? ParseIndex(AsText(*text), &error, false) : std::nullopt;
    if (!items) {
        engine::Log::Error(std::string(LogPrefix) + "the saved index is ignored: " + engine::Log::Quote(error));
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
        engine::Log::Error(std::string(LogPrefix) + "the stored \"ticks\" " + engine::Log::Quote(text) +
                           " is not a decimal integer; the last fetch counts as never");
        return 0;
    }
    return ticks;
}

void SelfAds::OnStart()
{
    storageLocation = engine::Services().DataDirectory();
    adFilePath = storageLocation / IndexFileName;
    adDownloadUrl = Globals::SelfAdBannerUrl + "/" + std::string(IndexFileName);

    SweepLeftoverDownloads(storageLocation);
    bool savedIndexUsable = true;
    if (engine::Settings().GetInt(KeyIsSelfReady, 0) == 1) savedIndexUsable = FillData();

    const int64_t now = NowTicks();
    const int64_t last = ReadStoredTicks();
    // 0 <= now - last <= the interval, written so that no stored value can overflow it. A last
    // fetch later than now (a clock once set ahead, or a forged value) counts as due: otherwise
    // it would hold every fetch off until that date.
    const bool recent = last != 0 && last <= now && last >= now - FetchIntervalSeconds;
    if (recent && savedIndexUsable) return;

    StartRoutine(ProcessOnUiThread());
    DownloadAdBanners();
}

void SelfAds::DownloadAdBanners()
{
    if (engine::Settings().GetInt(KeyFailedCount, 0) > MaxFailedFetches) return;
    DownloadJob job;
    job.Services = &engine::Services();
    job.Http = &job.Services->Http();
    job.Images = &job.Services->Images();
    job.IndexUrl = adDownloadUrl;
    job.IndexPath = adFilePath;
    job.BannerBaseUrl = Globals::SelfAdBannerUrl;
    job.StorageLocation = storageLocation;
    fetchStarted = true;
    engine::Engine::Current().StartWorker([job = std::move(job)] { DownloadHelper(job); });
}

// ---- the fetch ---------------------------------------------------------------------------------

// One fetch: the index, then each missing banner in the index's order (downloaded, checked and
// decoded on trial), then keeping the files, each step started when the one before has ended.
// Any failure ends the whole pass at once (the files saved so far stay). The steps run one at a
// time, so nothing here needs a lock; the chain holds itself alive through the callback of its
// step in flight.
class SelfAds::Download : public std::enable_shared_from_this<Download> {
public:
    explicit Download(DownloadJob job) : theJob(std::move(job)) {}

    void Start()
    {
        Fetch(theJob.IndexUrl, StagingPath(theJob.IndexPath), MaxIndexBytes,
              [self = shared_from_this()](std::exception_ptr failure) { self->IndexArrived(failure); });
    }

private:
    void IndexArrived(std::exception_ptr failure)
    {
        try {
            if (failure) std::rethrow_exception(failure);
            theItems = TakeIndex(theJob, theBudget);
        } catch (const std::exception& e) {
            return End(e.what());
        }
        ReplaceItems(theItems);
        NextBanner();
    }

    void NextBanner()
    {
        while (theNext < theItems.size()) {
            const SelfAdItem& item = theItems[theNext++];  // theItems stays as it is from here on
            // A banner saved once is kept, even if the server's copy changes.
            if (engine::Files::Exists(theJob.StorageLocation / item.fileName)) continue;
            if (theBudget.Exhausted()) break;
            Fetch(theJob.BannerBaseUrl + "/" + item.fileName, StagingPath(theJob.StorageLocation / item.fileName),
                  MaxBannerBytes, [self = shared_from_this(), &item](std::exception_ptr failure) {
                      self->BannerArrived(item, failure);
                  });
            return;
        }
        End(std::nullopt);
    }

    void BannerArrived(const SelfAdItem& item, std::exception_ptr failure)
    {
        std::vector<uint8_t> bytes;
        try {
            if (failure) std::rethrow_exception(failure);
            bytes = CheckBanner(theJob, item);
        } catch (const std::exception& e) {
            return End(e.what());
        }
        // The trial decode: at once with a decoder that answers at once (the desktop's, whose
        // helper process takes the risk), later from the main-thread queue in the browser.
        try {
            theJob.Images->DecodeAsync(std::move(bytes), BannerLimits,
                                       [self = shared_from_this(), &item](engine::DecodedPicture decoded) {
                                           self->BannerDecoded(item, decoded);
                                       });
        } catch (const std::exception& e) {  // a decoder's fault: it should have completed instead
            End(e.what());
        }
    }

    void BannerDecoded(const SelfAdItem& item, const engine::DecodedPicture& decoded)
    {
        bool taken = false;
        try {
            if (!decoded.Pixels) {
                RemoveQuietly(StagingPath(theJob.StorageLocation / item.fileName));
                throw std::runtime_error("the banner " + item.fileName +
                                         (decoded.Refused ? " is refused: it " : " is not kept: it ") +
                                         decoded.Problem);
            }
            taken = KeepBanner(theJob, item, theBudget);
        } catch (const std::exception& e) {
            return End(e.what());
        }
        if (!taken) return End(std::nullopt);  // the budget is spent: the rest wait for a later fetch
        NextBanner();
    }

    void Fetch(const std::string& url, const fs::path& staged, int64_t maxBytes, engine::HttpClient::Done next)
    {
        try {
            theJob.Http->Get(url, staged, maxBytes, std::move(next));
        } catch (const std::exception& e) {  // a client's fault: it should have completed instead
            End(e.what());
        }
    }

    // The files are kept before the flag goes up: the main thread then stores that they exist.
    void End(std::optional<std::string> failure)
    {
        if (ended) return;
        ended = true;
        if (failure) {
            // An offline machine is ordinary, not an error: the failure is counted and tried
            // again. The message is ours with outside parts quoted, or the HTTP client's
            // (bounded by it).
            engine::Log::Info(std::string(LogPrefix) + "the fetch failed: " + *failure);
        }
        const bool failed = failure.has_value();
        theJob.Services->KeepDataDirectory([failed](bool kept) {
            if (!kept) engine::Log::Info(std::string(LogPrefix) + "the saved files could not be kept for the next run");
            (failed ? shouldUpdateFailedCount : shouldMarkReady).store(true, std::memory_order_release);
        });
    }

    const DownloadJob theJob;
    FetchBudget theBudget;
    std::vector<SelfAdItem> theItems;
    size_t theNext = 0;  // the entry whose banner is looked at next
    bool ended = false;
};

void SelfAds::DownloadHelper(const DownloadJob& job)
{
    std::make_shared<Download>(job)->Start();
}

std::vector<SelfAdItem> SelfAds::TakeIndex(const DownloadJob& job, FetchBudget& budget)
{
    const fs::path staged = StagingPath(job.IndexPath);
    bool tooLarge = false;
    const std::optional<std::vector<uint8_t>> text = ReadCapped(staged, MaxIndexBytes, tooLarge);
    std::string error = tooLarge ? LargerThan(MaxIndexBytes) : "it cannot be read";
    std::optional<std::vector<SelfAdItem>> items = text ? ParseIndex(AsText(*text), &error, true) : std::nullopt;
    if (!items) {
        RemoveQuietly(staged);  // the last good index stays as it was
        throw std::runtime_error("the downloaded index is refused: " + engine::Log::Quote(error));
    }
    budget.Spend(static_cast<int64_t>(text->size()));  // the index is small beside the limit
    PutInPlace(staged, job.IndexPath);
    return std::move(*items);
}

std::vector<uint8_t> SelfAds::CheckBanner(const DownloadJob& job, const SelfAdItem& item)
{
    const fs::path staged = StagingPath(job.StorageLocation / item.fileName);
    bool tooLarge = false;
    std::optional<std::vector<uint8_t>> bytes = ReadCapped(staged, MaxBannerBytes, tooLarge);
    std::string problem = tooLarge ? LargerThan(MaxBannerBytes) : "it cannot be read back";
    std::optional<engine::PictureHeader> header;
    if (bytes) header = engine::PictureHeader::Read(*bytes, &problem);
    const bool fits = header && header->Fits(BannerLimits);
    if (header && !fits)
        problem = engine::Concat("its header claims ", header->Width, " x ", header->Height, " pixels, over ",
                                 BannerLimits.MaxWidth, " x ", BannerLimits.MaxHeight);
    if (!fits) {
        RemoveQuietly(staged);
        throw std::runtime_error("the banner " + item.fileName + " is refused: " + problem);
    }
    return std::move(*bytes);
}

bool SelfAds::KeepBanner(const DownloadJob& job, const SelfAdItem& item, FetchBudget& budget)
{
    const fs::path saved = job.StorageLocation / item.fileName;
    const fs::path staged = StagingPath(saved);
    std::error_code ec;
    const auto size = fs::file_size(staged, ec);  // what the budget counts
    if (ec) {
        RemoveQuietly(staged);
        throw std::runtime_error("the banner " + item.fileName + " cannot be read back: " + ec.message());
    }
    if (!budget.Spend(static_cast<int64_t>(size))) {
        RemoveQuietly(staged);
        return false;
    }
    PutInPlace(staged, saved);
    return true;
}

void SelfAds::SweepLeftoverDownloads(const fs::path& folder)
{
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!IsLeftoverDownload(name) || !it->is_regular_file(ec)) continue;
        fs::remove(it->path(), ec);
        engine::Log::Info(std::string(LogPrefix) + "removed " + engine::Log::Quote(name) +
                          ", left behind by a download that did not finish");
        ec.clear();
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
    fetchStarted = false;
}

}  // namespace velkaro
