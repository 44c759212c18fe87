// Stored values the game never writes (a damaged file, another tool, a clock once set ahead),
// key by key through the real scene: each reads as its default or its mended value, is logged
// when it is mended, and the game plays on: no crash, no failed hook, no overflow (the sanitiser
// runs this suite), one short line per log message. Then the arithmetic on stored integers at
// the edges of int, and the revealed positions that the gameplay screen restores.
#include <gmock/gmock.h>

#include <chrono>
#include <climits>
#include <functional>
#include <string>
#include <thread>
#include <variant>

#include "GameplayFixture.h"
#include "platform/Animator.h"
#include "services/SelfAds.h"

namespace velkaro::testing {
namespace {

using Stored = std::variant<int, std::string>;

struct Hostile {
    const char* key;
    Stored stored;
    const char* reads;     // what the game makes of it, once it has started and played a level
    const char* logged;    // part of the line that says so; "" when nothing needs saying
    bool fetches = false;  // a promotion fetch starts (and fails at once: no network here)
    friend void PrintTo(const Hostile& h, std::ostream* os)
    {
        *os << h.key << " = ";
        if (const int* i = std::get_if<int>(&h.stored))
            *os << *i;
        else
            *os << '"' << std::get<std::string>(h.stored).substr(0, 40) << '"';
    }
};

// What the game reads for a key, after the run below.
std::string Reads(GameHarness& game, std::string_view key)
{
    const auto flag = [](bool b) { return std::string(b ? "true" : "false"); };
    if (key == "coins") return std::to_string(Globals::TotalCoins());
    if (key == "currentLevel") return std::to_string(Globals::CurrentLevel());
    if (key == "isSoundOn") return flag(Globals::IsSoundOn());
    if (key == "themeMode") return flag(Globals::IsDarkTheme());
    if (key == "hasRated") return flag(Globals::HasRated());
    if (key == "revealedPos") return "revealed " + std::to_string(GamePlayHandler::Instance->RevealCount());
    if (key == "hintTakenForLevel") return "clue " + flag(GamePlayHandler::Instance->IsHintTaken());
    if (key == "bonusGivenOnLevel")
        return std::to_string(Globals::BonusGivenOnLevel()) + ", reward " +
               flag(game.Active("SceneGamePlay/PopupReward"));
    if (key == "claimedDailyGifts") return std::to_string(Globals::ClaimedDailyGiftCount());
    if (key == "levelNotificationId") return Globals::LevelNotificatoinId() == INT_MIN ? "kept" : "replaced";
    if (key == "lastGiftTime") return Globals::LastGiftTime();
    if (key == "selectedLanguage") return "level shown " + flag(GamePlayHandler::Instance->CurrentLevelRecord());
    if (key == "ticks" || key == "failedCount")
        return "failed " + std::to_string(game.Settings().GetInt("failedCount", 0));
    if (key == "isSelfReady") return "available " + flag(SelfAds::IsAvailable());
    if (key == "levelFinished") return Globals::LevelFinished();  // level 1, answered in the run
    return "?";
}

class HostileValue : public GameplayTest, public ::testing::WithParamInterface<Hostile> {};

TEST_P(HostileValue, ReadsAsItsDefaultOrMendedValueIsLoggedAndTheGamePlaysOn)
{
    const Hostile& h = GetParam();
    game.SetWallClock(2026, 3, 5, 14, 7, 9);
    game.Settings().SetInt("selectedLanguage", Globals::LangAmerican);
    if (const int* i = std::get_if<int>(&h.stored))
        game.Settings().SetInt(h.key, *i);
    else
        game.Settings().SetString(h.key, std::get<std::string>(h.stored));
    game.Settings().Save();
    game.Launch();
    game.Step();
    game.Tap("SceneMenu/BtnPlay");
    game.StepFrames(3);
    if (game.Active("SceneGamePlay") && GamePlayHandler::Instance->CurrentLevelRecord()) Type(Answer());
    // The fetch's worker runs in real time, the frames do not: let it end first.
    for (int i = 0; h.fetches && !SelfAds::FetchEnded() && i < 2000; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    game.StepSeconds(6.0);  // the gift clock's passes, the promotion's poll, the counters

    EXPECT_EQ(Reads(game, h.key), h.reads);
    if (*h.logged) {
        EXPECT_EQ(game.Log().Count(engine::LogLevel::Error, h.logged), 1) << "logged once";
    }
    for (const auto& line : game.Log().Lines()) {
        EXPECT_EQ(line.Message.find("Error in "), std::string::npos) << "a hook failed: " << line.Message;
        EXPECT_LT(line.Message.size(), 600u) << line.Message.substr(0, 80);
    }
}

const std::string Megabyte(1 << 20, '7');

INSTANTIATE_TEST_SUITE_P(
    StoredValues, HostileValue,
    ::testing::Values(
        // The balance: any integer is a balance (a negative one buys nothing); text is no balance.
        Hostile{"coins", INT_MAX, "2147483647", ""}, Hostile{"coins", INT_MIN, "-2147483648", ""},
        Hostile{"coins", "a lot", "30", ""},
        // The level: outside 1 to 141 the nearest plays, logged once however often it is read.
        Hostile{"currentLevel", -3, "1", "The stored currentLevel -3 is not a level; level 1 is played"},
        Hostile{"currentLevel", 0, "1", "The stored currentLevel 0 is not a level; level 1 is played"},
        Hostile{"currentLevel", INT_MIN, "1", "is not a level; level 1 is played"},
        Hostile{"currentLevel", 142, "141", "The stored currentLevel 142 is not a level; level 141 is played"},
        Hostile{"currentLevel", INT_MAX, "141", "The stored currentLevel 2147483647 is not a level"},
        Hostile{"currentLevel", "seven", "1", ""},
        // Switches: true only for exactly 1.
        Hostile{"isSoundOn", 2, "false", ""}, Hostile{"isSoundOn", "on", "true", ""},
        Hostile{"themeMode", -1, "false", ""}, Hostile{"hasRated", INT_MAX, "false", ""},
        Hostile{"selectedLanguage", 7, "level shown true", ""},
        // Revealed positions: each once, numbers only, the limit stays the limit.
        Hostile{"revealedPos", "3 3 3 3 3", "revealed 1", ""},
        Hostile{"revealedPos", "99999999999999999999 1", "revealed 1", ""},
        Hostile{"revealedPos", "-1 +2 0x3 \n", "revealed 0", ""}, Hostile{"revealedPos", Megabyte, "revealed 0", ""},
        Hostile{"revealedPos", 12, "revealed 0", ""}, Hostile{"hintTakenForLevel", INT_MIN, "clue false", ""},
        // The 25-level reward: wider arithmetic, so INT_MAX + 25 never wraps into a reward.
        Hostile{"bonusGivenOnLevel", INT_MAX, "2147483647, reward false", ""},
        Hostile{"claimedDailyGifts", INT_MAX, "2147483647", ""},
        Hostile{"levelNotificationId", INT_MIN, "replaced", ""},
        // A finished level: only a readable finish of the level in play finishes it; anything else
        // plays the level, which the run then answers.
        Hostile{"levelFinished", "2 solved", "1 answered", ""}, Hostile{"levelFinished", 1, "1 answered", ""},
        Hostile{"levelFinished", Megabyte, "1 answered", "The stored levelFinished \"7777"},
        Hostile{"levelFinished", "1 answered\n[error] forged", "1 answered",
                "The stored levelFinished \"1 answered\\n[error] forged\" is not understood"},
        // The gift time: later than now, or unreadable, starts a new period now.
        Hostile{"lastGiftTime", "31-12-9999 23:59:59", "05-03-2026 14:07:09", "is later than now"},
        Hostile{"lastGiftTime", Megabyte, "05-03-2026 14:07:09", "Unreadable gift time \"7777"},
        Hostile{"lastGiftTime", "05-03-2026 14:07:09\n[error] forged", "05-03-2026 14:07:09",
                "Unreadable gift time \"05-03-2026 14:07:09\\n[error] forged\""},
        Hostile{"lastGiftTime", 5, "05-03-2026 14:07:09", ""},
        // The promotion's state (this platform has no network: a fetch that starts fails).
        Hostile{"ticks", "9223372036854775807", "failed 1", "", true},
        Hostile{"ticks", Megabyte, "failed 1", "is not a decimal integer", true},
        Hostile{"failedCount", INT_MAX, "failed 2147483647", ""}, Hostile{"isSelfReady", 1, "available false", ""}),
    [](const auto& info) { return std::string(info.param.key) + "_" + std::to_string(info.index); });

// ---- arithmetic at the edges of int --------------------------------------------------------------

TEST_F(GameplayTest, TheBonusOfAFifthLevelStopsAtTheLargestBalance)
{
    game.Settings().SetInt("coins", INT_MAX - 2);
    LaunchAt(5);
    Type(Answer());
    EXPECT_EQ(Globals::TotalCoins(), INT_MAX);
    game.StepSeconds(2.0);  // the counter counts up to it without leaving the range of int
    EXPECT_EQ(game.Text("SceneGamePlay/Coins"), std::to_string(INT_MAX));
}

TEST_F(GameplayTest, TheTwentyFiveLevelRewardStopsAtTheLargestBalance)
{
    game.Settings().SetInt("coins", INT_MAX - 1);
    game.Settings().SetInt("hasRated", 1);  // no rate-us popup over the reward
    LaunchAt(25);
    Type(Answer());
    ASSERT_TRUE(game.Active("SceneGamePlay/PopupReward"));
    game.Tap("SceneGamePlay/PopupReward/Card/BtnCollect");
    EXPECT_EQ(Globals::TotalCoins(), INT_MAX);
    EXPECT_EQ(Globals::CurrentLevel(), 26);
}

TEST_F(GameplayTest, AGiftAtTheLargestCountAndBalanceStopsThere)
{
    game.Settings().SetInt("coins", INT_MAX - 3);
    game.Settings().SetInt("claimedDailyGifts", INT_MAX);
    game.Settings().SetString("lastGiftTime", "01-01-2026 00:00:00");
    game.Settings().Save();
    game.Launch();
    game.Step();
    game.Tap("SceneMenu/BtnDailyGift");
    game.Step();
    game.Tap("SceneDailyGift/Stage/GiftBox");
    EXPECT_EQ(Globals::TotalCoins(), INT_MAX);
    EXPECT_EQ(Globals::ClaimedDailyGiftCount(), INT_MAX);
    const auto events = game.Platform().RecordedAnalytics().EventsNamed("giftOpened");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_THAT(events[0].Parameters, ::testing::Contains(engine::AnalyticsParameter{"numOpened", INT_MAX}));
}

// ---- revealed positions --------------------------------------------------------------------------

TEST_F(GameplayTest, RepeatedStoredPositionsRevealOneSlotAndUseUpOneReveal)
{
    game.Settings().SetString("revealedPos", "3 3 3 3 3");
    LaunchAt(1);
    EXPECT_EQ(Controller().RevealCount(), 1);
    EXPECT_EQ(game.Text("SceneGamePlay/AssistBar/BtnReveal/BtnRevealRedCircle"), "3");
    game.Tap("SceneGamePlay/AssistBar/BtnReveal");
    EXPECT_EQ(Controller().RevealCount(), 2) << "the reveals left are still there to use";
    int revealed = 0;
    for (const auto& key : Controller().AnswerKeys()) revealed += key.IsRevealed ? 1 : 0;
    EXPECT_EQ(revealed, 2);
}

TEST_F(GameplayTest, StoredPositionsThatRevealEveryLetterAreJudgedAsTheAnswer)
{
    game.Settings().SetString("revealedPos", "4 3 2 1 0 2");
    LaunchAt(1);
    for (int pos = 0; pos < 5; ++pos) EXPECT_EQ(SlotLabel(pos).Text, Controller().AnswerKeys()[pos].CorrectLetter);
    EXPECT_TRUE(game.Active("SceneGamePlay/BtnNextQuestion")) << "solved: the next level can be played";
    EXPECT_EQ(ClipPlays(Controller().SndLevelCompleted), 1);
    game.Tap("SceneGamePlay/BtnNextQuestion");
    EXPECT_EQ(Globals::CurrentLevel(), 2);
    EXPECT_EQ(Globals::RevealedPositions(), "");
}

}  // namespace
}  // namespace velkaro::testing
