// The desktop's house-ad client on the headless engine: loading on the ad's own thread, the
// sponsored card with its countdown and close button, the reward only after the countdown,
// every event through the main-thread queue in order, and nothing after an ad is destroyed.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "TypingBeneath.h"
#include "platform/Engine.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/headless/HeadlessRunner.h"
#include "platform/overlays/HouseAdClient.h"
#include "platform/render/AccessibleTree.h"

namespace {

using namespace engine;
using namespace std::chrono_literals;

class HouseAdTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        theEngine.LoadScene(WorldBeneathAnOverlay(beneathTaps, beneath));
        runner.Step();
    }
    void TearDown() override { ad.reset(); }  // ads go before the engine

    std::unique_ptr<RewardedAd> MakeAd(HouseAdClient& client)
    {
        auto made = client.CreateRewardedAd("ca-app-pub-0000000000000000/0000000000");
        RewardedAd* raw = made.get();
        made->OnLoaded = [this, raw] { Record("loaded", raw); };
        made->OnFailedToLoad = [this, raw](const AdError&) { Record("failed to load", raw); };
        made->OnFailedToShow = [this, raw](const AdError&) { Record("failed to show", raw); };
        made->OnUserEarnedReward = [this, raw](const AdReward&) { Record("earned", raw); };
        made->OnClosed = [this, raw] { Record("closed", raw); };
        return made;
    }
    void Record(const char* what, RewardedAd*)
    {
        events.emplace_back(what);
        if (std::this_thread::get_id() != mainThread) offMainThread = true;
    }
    // Frames of 1/60 s, with a little wall-clock time between them, until `done` or 2 s.
    bool StepUntil(const std::function<bool()>& done)
    {
        const auto until = std::chrono::steady_clock::now() + 2s;
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(2ms);
            runner.Step();
        }
        return true;
    }
    // Until `count` callbacks wait in the main-thread queue (posted from another thread), or 2 s.
    bool WaitForPosted(size_t count)
    {
        const auto until = std::chrono::steady_clock::now() + 2s;
        while (theEngine.MainThread().PendingCount() < count) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::yield();
        }
        return true;
    }
    // The threads this process runs now (Linux keeps one entry per thread).
    static size_t ThreadsInProcess()
    {
        const std::filesystem::directory_iterator tasks("/proc/self/task");
        return static_cast<size_t>(std::distance(begin(tasks), end(tasks)));
    }
    void LoadAndWait()
    {
        events.clear();
        ad = MakeAd(client);
        ad->Load(AdRequest{});
        ASSERT_TRUE(StepUntil([this] { return !events.empty(); }));
        ASSERT_EQ(events, std::vector<std::string>{"loaded"});
        events.clear();
    }
    Node* Card() { return SponsoredCard::OpenCard(); }
    std::string CardText(const char* path) { return Card()->Find(path)->Get<TextLabel>()->Text; }
    void TapCard(const char* path)
    {
        Node* n = Card()->Find(path);
        ASSERT_NE(n, nullptr) << path;
        ASSERT_TRUE(runner.Tap(*n)) << path;
    }

    static HouseAdClient::Options Quick(bool failLoads = false)
    {
        HouseAdClient::Options options;
        options.LoadDelaySeconds = 0.05;
        options.FailLoads = failLoads;
        return options;
    }

    HeadlessPlatform platform{std::filesystem::temp_directory_path()};
    Engine theEngine{platform};
    HeadlessRunner runner{platform, theEngine};
    HouseAdClient client{Quick()};
    std::unique_ptr<RewardedAd> ad;
    std::vector<std::string> events;
    std::thread::id mainThread = std::this_thread::get_id();
    bool offMainThread = false;
    int beneathTaps = 0;
    TypingBeneath* beneath = nullptr;  // the game under the card
};

// ---- loading --------------------------------------------------------------------------------------

// With a delay far longer than a few frames take, nothing can have arrived in them: the load
// does not happen inside Load, nor in the frames right after it.
TEST_F(HouseAdTest, ALoadTakesItsDelayOnItsOwnThreadAndIsRaisedOnTheMainThread)
{
    HouseAdClient slow([] {
        HouseAdClient::Options o = Quick();
        o.LoadDelaySeconds = 0.5;
        return o;
    }());
    ad = MakeAd(slow);
    ad->Load(AdRequest{});
    runner.StepFrames(3);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(ad->IsLoaded());
    ASSERT_TRUE(StepUntil([this] { return !events.empty(); }));
    EXPECT_EQ(events, std::vector<std::string>{"loaded"});
    EXPECT_TRUE(ad->IsLoaded());
    EXPECT_FALSE(offMainThread);
}

TEST_F(HouseAdTest, LoadsCanBeToldToFail)
{
    HouseAdClient failing(Quick(true));
    ad = MakeAd(failing);
    ad->Load(AdRequest{});
    ASSERT_TRUE(StepUntil([this] { return !events.empty(); }));
    runner.StepFrames(5);
    EXPECT_EQ(events, std::vector<std::string>{"failed to load"});
    EXPECT_FALSE(ad->IsLoaded());
    ad->Show();
    runner.Step();
    EXPECT_EQ(Card(), nullptr);
    EXPECT_EQ(events.back(), "failed to show");
}

// Destroying an ad joins its thread, so once reset returns nothing more can be posted: the
// frames after it show whether anything already posted reaches the handlers.
TEST_F(HouseAdTest, AnAdDestroyedWhileLoadingRaisesNothing)
{
    const struct {
        const char* What;
        double Delay;
        bool WaitForThePost;
    } cases[] = {
        {"its loaded event already queued", 0.0, true},
        // A cancel that did not wake the thread would hang the reset for an hour, not pass.
        {"its thread still waiting out the delay", 3600.0, false},
    };
    for (const auto& c : cases) {
        HouseAdClient::Options o = Quick();
        o.LoadDelaySeconds = c.Delay;
        HouseAdClient loader(o);
        ad = MakeAd(loader);
        const size_t queued = theEngine.MainThread().PendingCount();
        ad->Load(AdRequest{});
        if (c.WaitForThePost) {
            ASSERT_TRUE(WaitForPosted(queued + 1)) << c.What;
        }
        ad.reset();
        runner.StepFrames(3);
        EXPECT_TRUE(events.empty()) << c.What;
    }
}

// Where the platform gives a timer instead of threads (the browser), the load waits for that
// timer: nothing arrives before it is due, the outcome comes through the queue on the frame after
// it, and an ad gone before it is due raises nothing.
TEST_F(HouseAdTest, WithATimerALoadWaitsForItAndRaisesItsOutcomeThroughTheQueue)
{
    const struct {
        const char* what;
        bool failLoads;
        bool destroyFirst;
        std::vector<std::string> raised;
    } cases[] = {
        {"loads", false, false, {"loaded"}},
        {"fails", true, false, {"failed to load"}},
        {"destroyed before it is due", false, true, {}},
    };
    for (const auto& c : cases) {
        std::vector<std::pair<double, std::function<void()>>> timers;
        HouseAdClient::Options o = Quick(c.failLoads);
        o.LoadDelaySeconds = 1.0;
        o.LoadTimer = [&timers](double seconds, std::function<void()> due) {
            timers.emplace_back(seconds, std::move(due));
        };
        HouseAdClient timed(o);
        events.clear();
        ad = MakeAd(timed);
        const size_t threads = ThreadsInProcess();
        ad->Load(AdRequest{});
        EXPECT_LE(ThreadsInProcess(), threads) << c.what << ": no thread of its own";
        runner.StepSeconds(2.0);
        EXPECT_TRUE(events.empty()) << c.what << ": nothing before the timer is due";
        ASSERT_EQ(timers.size(), 1u) << c.what;
        EXPECT_EQ(timers[0].first, 1.0) << c.what;
        if (c.destroyFirst) ad.reset();
        timers[0].second();
        EXPECT_TRUE(events.empty()) << c.what << ": raised through the queue, not from the timer";
        runner.StepFrames(2);
        EXPECT_EQ(events, c.raised) << c.what;
        EXPECT_EQ(ad && ad->IsLoaded(), c.raised == std::vector<std::string>{"loaded"}) << c.what;
        EXPECT_FALSE(offMainThread) << c.what;
        ad.reset();
    }
}

// ---- showing --------------------------------------------------------------------------------------

TEST_F(HouseAdTest, TheCardCountsDownAndTheRewardComesOnlyAtTheEndThenClosed)
{
    LoadAndWait();
    ad->Show();
    ASSERT_NE(Card(), nullptr);
    EXPECT_FALSE(ad->IsLoaded()) << "shown once";
    EXPECT_EQ(CardText("Panel/Countdown"), "Reward in 5 s");
    EXPECT_TRUE(Card()->Find("Panel/BtnClose")->ActiveInHierarchy());
    EXPECT_FALSE(Card()->Find("Panel/BtnContinue")->ActiveInHierarchy());

    runner.StepSeconds(2.0);
    EXPECT_EQ(CardText("Panel/Countdown"), "Reward in 3 s");
    runner.StepSeconds(2.9);
    EXPECT_TRUE(events.empty()) << "not before the countdown is over";
    runner.StepSeconds(0.2);
    runner.Step();
    EXPECT_EQ(events, std::vector<std::string>{"earned"});
    EXPECT_EQ(CardText("Panel/Countdown"), "Reward earned");
    EXPECT_TRUE(Card()->Find("Panel/BtnContinue")->ActiveInHierarchy());

    runner.StepSeconds(3.0);
    EXPECT_EQ(events.size(), 1u) << "earned once";
    TapCard("Panel/BtnContinue");
    EXPECT_EQ(Card(), nullptr);
    EXPECT_EQ(events.size(), 1u) << "closed arrives through the queue, on the next frame";
    runner.Step();
    EXPECT_EQ(events, (std::vector<std::string>{"earned", "closed"}));
    EXPECT_FALSE(offMainThread);
}

// A player who cannot see the card hears what it is, finds its close button by name, and is told
// when the reward has come (the Continue button with it).
TEST_F(HouseAdTest, TheCardIsADialogWithANamedCloseAndSaysWhenTheRewardIsEarned)
{
    LoadAndWait();
    ad->Show();
    runner.Step();
    AccessibleTree tree;
    const AccessibleFrame& shown = tree.Build(theEngine);
    ASSERT_FALSE(shown.Nodes.empty());
    EXPECT_EQ(shown.Nodes.front().Role, AccessibleRole::Dialog);
    EXPECT_EQ(shown.Nodes.front().Name, "Sponsored");
    const auto close = std::find_if(shown.Nodes.begin(), shown.Nodes.end(), [&](const AccessibleNode& n) {
        return n.Id == Card()->Find("Panel/BtnClose")->Id();
    });
    ASSERT_NE(close, shown.Nodes.end());
    EXPECT_EQ(close->Role, AccessibleRole::Button);
    EXPECT_EQ(close->Name, "Close");

    runner.StepSeconds(5.2);
    runner.Step();
    const AccessibleFrame& earned = tree.Build(theEngine);
    EXPECT_NE(std::find(earned.Announcements.begin(), earned.Announcements.end(), Announcement{"Reward earned"}),
              earned.Announcements.end());
    EXPECT_TRUE(std::any_of(earned.Nodes.begin(), earned.Nodes.end(), [](const AccessibleNode& n) {
        return n.Role == AccessibleRole::Button && n.Name == "Continue";
    }));
}

TEST_F(HouseAdTest, ClosingEarlyEarnsNothing)
{
    LoadAndWait();
    ad->Show();
    runner.StepSeconds(4.5);
    TapCard("Panel/BtnClose");
    EXPECT_EQ(Card(), nullptr);
    runner.StepSeconds(3.0);
    EXPECT_EQ(events, std::vector<std::string>{"closed"});
}

TEST_F(HouseAdTest, TheCardKeepsTapsOffTheGameBeneath)
{
    LoadAndWait();
    ad->Show();
    runner.Step();
    runner.Tap(*Card());  // on the backdrop, over the game's full-screen button
    runner.Tap(*Card()->Find("Panel/Title"));
    EXPECT_EQ(beneathTaps, 0);
    TapCard("Panel/BtnClose");
    runner.Tap(*theEngine.SceneRoot().Find("World/BtnBeneath"));
    EXPECT_EQ(beneathTaps, 1);
}

// The card owns the keyboard as it owns taps: letters and a held Escape never reach the game
// beneath (a skip video's card over a level, say), Escape released closes the card and Enter
// presses Continue once the reward is earned.
TEST_F(HouseAdTest, TheCardKeepsKeysOffTheGameBeneathAndAnswersEscapeAndEnter)
{
    LoadAndWait();
    ad->Show();
    runner.TypeKey(Key::Return);  // Continue is not there yet
    runner.Step();
    EXPECT_NE(Card(), nullptr);
    TypeAndEscape(runner, *beneath, "BANANA");
    EXPECT_EQ(Card(), nullptr) << "closed by Escape";
    runner.Step();
    EXPECT_EQ(events, std::vector<std::string>{"closed"}) << "before the countdown: nothing earned";

    events.clear();
    ad.reset();
    LoadAndWait();
    ad->Show();
    runner.StepSeconds(5.5);
    ASSERT_EQ(events, std::vector<std::string>{"earned"});
    runner.TypeKey(Key::Return);
    runner.StepFrames(2);
    EXPECT_EQ(Card(), nullptr) << "Enter pressed Continue";
    EXPECT_EQ(events, (std::vector<std::string>{"earned", "closed"}));
    TypeLetters(runner, "OK");
    EXPECT_EQ(beneath->Typed, "OK") << "the card gone, keys reach the game again";
}

TEST_F(HouseAdTest, ShowingFailsWhenNotLoadedOrAlreadyShown)
{
    ad = MakeAd(client);
    ad->Show();
    runner.Step();
    EXPECT_EQ(events, std::vector<std::string>{"failed to show"});
    EXPECT_EQ(Card(), nullptr);

    events.clear();
    ad.reset();
    LoadAndWait();
    ad->Show();
    ad->Show();
    runner.Step();
    EXPECT_EQ(events, std::vector<std::string>{"failed to show"}) << "the second show";
    EXPECT_EQ(theEngine.Overlay().ChildCount(), 1u) << "one card";
}

TEST_F(HouseAdTest, AnotherAdCannotShowOverAnOpenCard)
{
    LoadAndWait();
    auto second = MakeAd(client);
    second->Load(AdRequest{});
    ASSERT_TRUE(StepUntil([&] { return second->IsLoaded(); }));
    events.clear();
    ad->Show();
    second->Show();
    runner.Step();
    EXPECT_EQ(events, std::vector<std::string>{"failed to show"});
    EXPECT_EQ(theEngine.Overlay().ChildCount(), 1u);
    second.reset();
}

// An ad replaced while its card is open (the game going away, say) takes its card with it and
// says nothing more; events it had already raised are not delivered either.
TEST_F(HouseAdTest, AnAdDestroyedWhileShowingTakesItsCardAndRaisesNothingMore)
{
    LoadAndWait();
    ad->Show();
    runner.StepSeconds(5.5);
    ASSERT_EQ(events, std::vector<std::string>{"earned"});
    TapCard("Panel/BtnClose");  // closed is now queued
    ad.reset();
    runner.StepFrames(3);
    EXPECT_EQ(events, std::vector<std::string>{"earned"});

    LoadAndWait();
    ad->Show();
    runner.Step();
    ad.reset();
    runner.StepFrames(2);
    EXPECT_EQ(Card(), nullptr);
    runner.StepSeconds(6.0);
    EXPECT_TRUE(events.empty());
}

// A handler may replace the ad whose event it is handling (the game loads a fresh video on close).
TEST_F(HouseAdTest, AHandlerMayDestroyItsOwnAd)
{
    LoadAndWait();
    ad->OnClosed = [this] {
        events.emplace_back("closed");
        ad.reset();
    };
    ad->Show();
    TapCard("Panel/BtnClose");
    runner.Step();
    EXPECT_EQ(events, std::vector<std::string>{"closed"});
    EXPECT_EQ(ad, nullptr);
}

TEST_F(HouseAdTest, TheCardsTakeTurnsAndSayWhatTheyShow)
{
    std::vector<std::string> titles;
    for (int i = 0; i < 3; ++i) {
        LoadAndWait();
        ad->Show();
        titles.push_back(CardText("Panel/Title"));
        EXPECT_FALSE(CardText("Panel/Body").empty());
        EXPECT_FALSE(Card()->Find("Panel/Picture")->Get<Image>()->Sprite.Asset.empty());
        TapCard("Panel/BtnClose");
        runner.Step();
        ad.reset();
    }
    const auto cards = HouseAdClient::DefaultCards();
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(titles, (std::vector<std::string>{cards[0].Title, cards[1].Title, cards[0].Title}));
    for (const auto& card : cards)
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(VELKARO_GAME_ASSETS) / card.Picture)) << card.Picture;
}

}  // namespace
