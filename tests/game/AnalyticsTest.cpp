// The game's analytics events as they reach the analytics service: names, parameter keys, value
// types and order, and the coin balance read at the moment of each call.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "services/Analytics.h"
#include "state/Globals.h"
#include "support/GameHarness.h"

namespace velkaro {
namespace {

using engine::AnalyticsEvent;
using engine::AnalyticsParameters;
using std::string;

class AnalyticsEvents : public ::testing::Test {
protected:
    engine::RecordingAnalytics& Sent() { return game.Platform().RecordedAnalytics(); }
    // The count check does not stop the test, so an empty list needs something to return: calling
    // back() on it would be undefined. `none` is static so that the reference outlives the call.
    // With several events the last is returned, next to the failure.
    const AnalyticsEvent& OnlyEvent()
    {
        static const AnalyticsEvent none;
        EXPECT_EQ(Sent().Events().size(), 1u);
        return Sent().Events().empty() ? none : Sent().Events().back();
    }
    testing::GameHarness game;
};

struct EventCase {
    const char* what;
    // Held as a function so that it runs inside the loop, after the balance is set and the earlier
    // events are cleared, and not while the table is being built.
    std::function<void()> send;
    string name;
    AnalyticsParameters parameters;  // keys, types (the variant's alternative) and values, in order
};

TEST_F(AnalyticsEvents, EachEventHasItsNameAndItsParametersInOrderWithTheirTypes)
{
    // Texts are wrapped in string() to make the expected alternative of the variant explicit.
    // totalCoins closes the level and gift events but opens the rewarded video's, and the screen
    // visit carries none; level_index and level hold the same number.
    const EventCase cases[] = {
        {"screen visit", [] { Analytics::ScreenVisit("shop"); }, "screen_visit", {{"screen_name", string("shop")}}},
        {"level complete, typed, clue and two reveals",
         [] { Analytics::LevelComplete(12, 47, 1, 2, false, false); },
         "level_complete",
         {{"level_index", 12},
          {"level", 12},
          {"timeTaken", 47},
          {"hintsUsed", 1},
          {"revealsUsed", 2},
          {"autoSolved", false},
          {"skipped", false},
          {"totalCoins", 41}}},
        {"level complete, skipped",
         [] { Analytics::LevelComplete(7, 0, 0, 0, false, true); },
         "level_complete",
         {{"level_index", 7},
          {"level", 7},
          {"timeTaken", 0},
          {"hintsUsed", 0},
          {"revealsUsed", 0},
          {"autoSolved", false},
          {"skipped", true},
          {"totalCoins", 41}}},
        {"level complete, solved by the assist",
         [] { Analytics::LevelComplete(140, 301, 0, 4, true, false); },
         "level_complete",
         {{"level_index", 140},
          {"level", 140},
          {"timeTaken", 301},
          {"hintsUsed", 0},
          {"revealsUsed", 4},
          {"autoSolved", true},
          {"skipped", false},
          {"totalCoins", 41}}},
        {"gift opened",
         [] { Analytics::GiftOpened(1, "05-March-2026 10:00:00"); },
         "giftOpened",
         {{"numOpened", 1}, {"userMachineTime", string("05-March-2026 10:00:00")}, {"totalCoins", 41}}},
        {"rewarded video",
         [] { Analytics::RewardAdAwarded("coins"); },
         "rewardAdAwarded2",
         {{"totalCoins", 41}, {"type", string("coins")}}},
    };
    // This is the 41 found in the rows above. It is set once, so no call may change the balance.
    Globals::SetTotalCoins(41);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the event of the case before, as OnlyEvent expects exactly one.
        Sent().Clear();
        c.send();
        const AnalyticsEvent& e = OnlyEvent();
        EXPECT_EQ(e.Name, c.name);
        EXPECT_EQ(e.Parameters, c.parameters);  // a bool sent as an int, or a reordering, differs
    }
}

TEST_F(AnalyticsEvents, TotalCoinsIsTheBalanceAtTheMomentOfEachCall)
{
    // std::get<int> throws if the balance was sent as another type. When the key is missing, the
    // lambda must still return an int, so it records a failure and gives -1, which matches none of
    // the balances expected below.
    auto coinsOf = [](const AnalyticsEvent& e) {
        for (const auto& p : e.Parameters)
            if (p.Key == "totalCoins") return std::get<int>(p.Value);
        ADD_FAILURE() << e.Name << " has no totalCoins";
        return -1;
    };
    // Three different balances, all checked at the end: if events looked the balance up late, each
    // would show 0, the last value set.
    Globals::SetTotalCoins(30);
    Analytics::GiftOpened(3, "05-March-2026 10:00:00");  // sent before the gift's coins are added
    Globals::SetTotalCoins(38);
    Analytics::RewardAdAwarded("hint");
    Globals::SetTotalCoins(0);
    Analytics::LevelComplete(5, 10, 0, 0, false, false);

    const auto& events = Sent().Events();
    // Must stop the test on a wrong count, because the lines below index the list.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(coinsOf(events[0]), 30);
    EXPECT_EQ(coinsOf(events[1]), 38);
    EXPECT_EQ(coinsOf(events[2]), 0);
}

TEST_F(AnalyticsEvents, AFreshStartReportsTheNewPlayersCoins)
{
    // No balance is set first, so the default for a new player has to come through.
    Analytics::RewardAdAwarded("skip");
    EXPECT_EQ(OnlyEvent().Parameters,
              (AnalyticsParameters{{"totalCoins", Globals::DefaultCoins}, {"type", string("skip")}}));
}

TEST_F(AnalyticsEvents, AServiceFailureReachesTheCallerSoItsGuardCanLogIt)
{
    Sent().FailEvent("level_complete", "service down");
    try {
        Analytics::LevelComplete(3, 20, 0, 0, false, false);
        // Reached only when the call returns normally, that is, when the exception did not get
        // here.
        FAIL() << "the failure was swallowed";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "service down");
    }
    // The event that failed must not be recorded either, so the one checked below is the screen
    // visit alone.
    EXPECT_TRUE(Sent().Events().empty());
    Analytics::ScreenVisit("gift");  // other events still go out
    EXPECT_EQ(OnlyEvent().Name, "screen_visit");
}

}  // namespace
}  // namespace velkaro
