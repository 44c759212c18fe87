#include "platform/overlays/HouseAdClient.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/Engine.h"
#include "platform/Log.h"

namespace engine {

// ---- one house ad -----------------------------------------------------------------------------

// Threads: Load starts the ad's one thread, which waits out the delay (or its cancellation) and
// posts the outcome to the main-thread queue; with a LoadTimer it is the timer's callback, on the
// main thread, that posts it. Everything else runs on the main thread, where the
// posted events check `theAlive` before they touch the ad: the destructor lowers it there, then
// stops and joins the thread, so no event of a destroyed ad is ever delivered.
class HouseAd : public RewardedAd {
public:
    explicit HouseAd(HouseAdClient& client) : theClient(client) {}
    ~HouseAd() override
    {
        *theAlive = false;
        {
            std::lock_guard lock(mutex);
            cancelled = true;
        }
        wake.notify_all();
        if (loader.joinable()) loader.join();
    }

    void Load(const AdRequest&) override  // a house ad is the same for every request
    {
        Engine* engine = Engine::CurrentOrNull();
        if (!engine) {
            Log::Error("A house ad cannot load: the game is not running");
            return;
        }
        if (loadStarted) {
            Raise([this] { Call(OnFailedToLoad, AdError{"this video was already loaded"}); });
            return;
        }
        loadStarted = true;
        queue = &engine->MainThread();  // before the thread starts, which reads it
        if (theClient.theOptions.LoadTimer) {
            // No thread: the timer calls back on the main thread, where `theAlive` is lowered.
            theClient.theOptions.LoadTimer(theClient.theOptions.LoadDelaySeconds, [this, alive = theAlive] {
                if (*alive) RaiseOutcome();
            });
            return;
        }
        try {
            loader = std::thread([this] { LoadOnOwnThread(); });
        } catch (const std::system_error&) {
            // No thread and no timer: no delay to wait out, the outcome arrives through the
            // queue in the next frame as it would from the thread.
            RaiseOutcome();
        }
    }

    bool IsLoaded() const override { return loaded && !shown; }

    void Show() override
    {
        Engine* engine = Engine::CurrentOrNull();
        if (!queue && engine) queue = &engine->MainThread();  // shown before any load: still say so
        if (!IsLoaded()) {
            Raise([this] { Call(OnFailedToShow, AdError{"no video is loaded"}); });
            return;
        }
        if (!engine || SponsoredCard::OpenCard()) {
            Raise([this] { Call(OnFailedToShow, AdError{"another video is showing"}); });
            return;
        }
        shown = true;
        SponsoredCard::Calls calls;
        calls.Earned = [this] { Raise([this] { Call(OnUserEarnedReward, AdReward{"coins", 5.0}); }); };
        calls.Closed = [this] { Raise([this] { Call(OnClosed); }); };
        calls.AdAlive = theAlive;
        engine->Overlay().AddChild(
            SponsoredCard::Build(theClient.NextCard(), theClient.theOptions.CountdownSeconds, std::move(calls)));
    }

private:
    void LoadOnOwnThread()
    {
        const auto delay = std::chrono::duration<double>(theClient.theOptions.LoadDelaySeconds);
        {
            std::unique_lock lock(mutex);
            if (wake.wait_for(lock, delay, [this] { return cancelled; })) return;
        }
        RaiseOutcome();
    }

    void RaiseOutcome()
    {
        if (theClient.theOptions.FailLoads)
            Raise([this] { Call(OnFailedToLoad, AdError{"house ad loads are switched off"}); });
        else
            Raise([this] {
                loaded = true;
                Call(OnLoaded);
            });
    }

    // Any thread. The event runs on the main thread, and only while this ad is alive.
    void Raise(std::function<void()> event)
    {
        if (!queue) return;
        queue->Post([alive = theAlive, event = std::move(event)] {
            if (*alive) event();
        });
    }

    // The handler is called through a copy: it may destroy this ad (a new video replaces it).
    template <class Handler, class... Args>
    static void Call(const Handler& handler, const Args&... args)
    {
        Handler copy = handler;
        if (copy) copy(args...);
    }

    HouseAdClient& theClient;  // outlives its ads
    std::shared_ptr<std::atomic<bool>> theAlive = std::make_shared<std::atomic<bool>>(true);
    MainThreadQueue* queue = nullptr;  // the engine's, set by Load on the main thread
    std::thread loader;
    std::mutex mutex;
    std::condition_variable wake;
    bool cancelled = false;                                   // guarded by mutex
    bool loadStarted = false, loaded = false, shown = false;  // main thread
};

// ---- the client ---------------------------------------------------------------------------------

HouseAdClient::HouseAdClient() : HouseAdClient(Options{}) {}

HouseAdClient::HouseAdClient(Options options) : theOptions(std::move(options))
{
    if (theOptions.Cards.empty()) theOptions.Cards = DefaultCards();
}

std::unique_ptr<RewardedAd> HouseAdClient::CreateRewardedAd(std::string_view)
{
    return std::make_unique<HouseAd>(*this);
}

const SponsoredCard::Content& HouseAdClient::NextCard()
{
    const SponsoredCard::Content& card = theOptions.Cards[nextCard % theOptions.Cards.size()];
    ++nextCard;
    return card;
}

std::vector<SponsoredCard::Content> HouseAdClient::DefaultCards()
{
    return {
        {"pictures/app_icon.svg", "Enjoying Velkaro?",
         "Tell a friend who loves words. Every level is a new anagram to crack together."},
        {"pictures/ad-more-puzzles.svg", "More puzzles",
         "140 levels of anagrams, a bonus on every fifth level and a free gift every 8 hours."},
    };
}

}  // namespace engine
