// Progress read from and written to a settings store: read as the game reads the stored values
// (hostile ones too), written over exactly the keys a code carries in one save, and summed up as
// a player recognises it.
#include <gtest/gtest.h>

#include <vector>

#include "state/ProgressTransfer.h"

namespace velkaro {
namespace {

using engine::LocalDateTime;

// A memory store that records what each save was asked to make durable, and can refuse.
class RecordingStore : public engine::SettingsStore {
public:
    // One entry for each save that went through, holding the changes it was given. A refused save
    // throws before it is recorded.
    std::vector<std::vector<Change>> Saves;
    bool Refuse = false;

protected:
    void Persist(const std::vector<Change>& changes) override
    {
        if (Refuse) throw std::runtime_error("the disk is full");
        Saves.push_back(changes);
    }
};

TEST(ProgressTransfer, ANewPlayersStoreReadsAsANewPlayersProgress)
{
    RecordingStore store;
    EXPECT_EQ(ProgressTransfer::Read(store), TransferredProgress{});
    EXPECT_TRUE(store.Saves.empty());
    // Checked besides the saves, because a default filled in while reading would show up here as a
    // pending change before any save happened.
    EXPECT_FALSE(store.HasUnsavedChanges()) << "reading writes nothing";
}

// One row of the reading tests: Arrange puts raw values into an empty store and Expect checks the
// progress read from it. Both are plain function pointers, so the lambdas in the table cannot
// capture anything.
struct StoredCase {
    const char* Name;
    void (*Arrange)(engine::SettingsStore&);
    void (*Expect)(const TransferredProgress&);
};

void PrintTo(const StoredCase& c, std::ostream* os)
{
    *os << c.Name;
}

// Each row stores only the keys it is about and leaves the others absent, so the defaults apply to
// the rest: a row that sets no currentLevel is read at level 1.
const StoredCase StoredCases[] = {
    {"a flag other than 1 is off",
     [](engine::SettingsStore& s) { s.SetInt("isSoundOn", 2), s.SetInt("themeMode", -1); },
     [](const TransferredProgress& p) {
         EXPECT_FALSE(p.IsSoundOn);
         EXPECT_FALSE(p.IsDarkTheme);
     }},
    {"a dark theme from before themeChosen counts as picked",
     [](engine::SettingsStore& s) { s.SetInt("themeMode", 1); },
     [](const TransferredProgress& p) {
         // themeChosen is absent here, which is not the same as the stored 0 of the next row:
         // absent lets the dark theme count as the player's pick, while 0 makes the stored
         // themeMode be ignored.
         EXPECT_TRUE(p.ThemeChosen);
         EXPECT_TRUE(p.IsDarkTheme);
     }},
    {"a theme the player never picked follows the system's",
     [](engine::SettingsStore& s) { s.SetInt("themeMode", 1), s.SetInt("themeChosen", 0); },
     [](const TransferredProgress& p) {
         EXPECT_FALSE(p.ThemeChosen);
         EXPECT_FALSE(p.IsDarkTheme);
     }},
    {"a level below 1 plays level 1", [](engine::SettingsStore& s) { s.SetInt("currentLevel", -3); },
     [](const TransferredProgress& p) { EXPECT_EQ(p.CurrentLevel, 1); }},
    {"a level past the end is every level done",
     [](engine::SettingsStore& s) { s.SetInt("currentLevel", 2147483647), s.SetString("revealedPos", "1 2"); },
     [](const TransferredProgress& p) {
         // 141 is the value that stands for every level done, so 2147483647 is brought down to it.
         // The stored positions "1 2" are dropped because they would belong to a level in play.
         EXPECT_EQ(p.CurrentLevel, 141);
         EXPECT_TRUE(p.RevealedPositions.empty()) << "no level is in play";
     }},
    {"a negative balance carries none", [](engine::SettingsStore& s) { s.SetInt("coins", -40); },
     [](const TransferredProgress& p) { EXPECT_EQ(p.Coins, 0); }},
    {"a balance past the code's carries its most", [](engine::SettingsStore& s) { s.SetInt("coins", 2147483647); },
     [](const TransferredProgress& p) { EXPECT_EQ(p.Coins, TransferCode::MaxCoins); }},
    {"an unknown spelling counts as chosen", [](engine::SettingsStore& s) { s.SetInt("selectedLanguage", 7); },
     [](const TransferredProgress& p) { EXPECT_EQ(p.Language, Globals::LangAmerican); }},
    {"revealed letters as the level restores them",
     [](engine::SettingsStore& s) { s.SetString("revealedPos", "3 x 3 -1 +2 12 5  1 2 7"); },
     [](const TransferredProgress& p) {
         // The order of the text is kept and bad entries are skipped one by one: x is no number,
         // the second 3 is a repeat, and -1, 12 and 7 are left out. +2 is not read as 2, or the 2
         // would stand before the 5.
         EXPECT_EQ(p.RevealedPositions, (std::vector<int>{3, 5, 1, 2}));
     }},
    {"the clue of the current level",
     [](engine::SettingsStore& s) { s.SetInt("currentLevel", 9), s.SetInt("hintTakenForLevel", 9); },
     [](const TransferredProgress& p) { EXPECT_TRUE(p.HintTaken); }},
    {"the clue of an earlier level",
     [](engine::SettingsStore& s) { s.SetInt("currentLevel", 9), s.SetInt("hintTakenForLevel", 8); },
     [](const TransferredProgress& p) { EXPECT_FALSE(p.HintTaken); }},
    {"a finish of the current level",
     [](engine::SettingsStore& s) { s.SetInt("currentLevel", 25), s.SetString("levelFinished", "25 reward"); },
     [](const TransferredProgress& p) { EXPECT_EQ(p.Finished, LevelFinish::How::RewardWaiting); }},
    {"a finish of another level",
     [](engine::SettingsStore& s) { s.SetInt("currentLevel", 26), s.SetString("levelFinished", "25 reward"); },
     [](const TransferredProgress& p) { EXPECT_FALSE(p.Finished); }},
    {"a gift time that cannot be read", [](engine::SettingsStore& s) { s.SetString("lastGiftTime", "soon"); },
     [](const TransferredProgress& p) { EXPECT_FALSE(p.GiftPeriodStart); }},
    {"a gift time before 2020", [](engine::SettingsStore& s) { s.SetString("lastGiftTime", "01-01-1970 00:00:00"); },
     [](const TransferredProgress& p) { EXPECT_EQ(p.GiftPeriodStart, TransferCode::GiftEpoch()); }},
    {"a gift time as stored", [](engine::SettingsStore& s) { s.SetString("lastGiftTime", "05-03-2026 14:07:09"); },
     [](const TransferredProgress& p) {
         // The stored text puts the day first, so 05-03-2026 is 5 March, while FromCivil takes
         // year, month, day.
         EXPECT_EQ(p.GiftPeriodStart, LocalDateTime::FromCivil(2026, 3, 5, 14, 7, 9));
     }},
    {"a milestone off the 25s", [](engine::SettingsStore& s) { s.SetInt("bonusGivenOnLevel", 60); },
     [](const TransferredProgress& p) { EXPECT_EQ(p.BonusGivenOnLevel, 50); }},
    {"a milestone far past the last", [](engine::SettingsStore& s) { s.SetInt("bonusGivenOnLevel", 100000); },
     [](const TransferredProgress& p) { EXPECT_EQ(p.BonusGivenOnLevel, 125); }},
    {"a value of the other type is the default", [](engine::SettingsStore& s) { s.SetString("coins", "120"); },
     [](const TransferredProgress& p) { EXPECT_EQ(p.Coins, 30); }},
};

class ProgressRead : public ::testing::TestWithParam<StoredCase> {};

// Whatever a store holds, what is read is a progress a code can carry.
TEST_P(ProgressRead, TakesStoredValuesAsTheGameReadsThem)
{
    RecordingStore store;
    GetParam().Arrange(store);
    const TransferredProgress p = ProgressTransfer::Read(store);
    GetParam().Expect(p);
    // Encoding and decoding must give back an equal progress. A value that Read let through but a
    // code cannot hold, such as a balance above MaxCoins, would be refused or come back changed.
    const TransferCode::Reading read = TransferCode::Decode(TransferCode::Encode(p));
    ASSERT_TRUE(read.Progress) << read.Message;
    EXPECT_EQ(*read.Progress, p);
}

// The table is the list of tests: a row added to StoredCases is run without any change here.
INSTANTIATE_TEST_SUITE_P(Stored, ProgressRead, ::testing::ValuesIn(StoredCases));

// A progress in the middle of a level, so Finished stays unset. The revealed positions are
// deliberately out of order, so that sorting them on the way through the store would show.
TransferredProgress MidLevel()
{
    TransferredProgress p;
    p.CurrentLevel = 37;
    p.Coins = 120;
    p.Language = Globals::LangBritish;
    p.IsSoundOn = false;
    p.ThemeChosen = true;
    p.IsDarkTheme = true;
    p.HasRated = true;
    p.GiftPeriodStart = LocalDateTime::FromCivil(2026, 3, 5, 14, 7, 9);
    p.RevealedPositions = {3, 0, 6};
    p.HintTaken = true;
    p.BonusGivenOnLevel = 25;
    return p;
}

TEST(ProgressTransfer, WritesEveryCarriedKeyInOneSaveAndLeavesTheRest)
{
    RecordingStore store;
    // Four keys that a code does not carry, which must survive the write, and a finish of level
    // 12, which must not.
    store.SetInt("claimedDailyGifts", 4);
    store.SetInt("levelNotificationId", 777);
    store.SetString("ticks", "638000000000000000");
    store.SetInt("isSelfReady", 1);
    store.SetString("levelFinished", "12 solved");
    store.Save();
    // Forgets the arranging save, so that Saves[0] below is the one made by Write.
    store.Saves.clear();

    ASSERT_TRUE(ProgressTransfer::Write(store, MidLevel()));
    ASSERT_EQ(store.Saves.size(), 1u) << "one save, so a crash keeps all of it or none";
    std::vector<std::string> keys;
    for (const auto& change : store.Saves[0]) keys.push_back(change.Key);
    // The whole list is compared, in alphabetical order, so a key that is missing, extra or newly
    // carried fails here. A new carried key has to be added at its sorted place.
    EXPECT_EQ(keys, (std::vector<std::string>{"bonusGivenOnLevel", "coins", "currentLevel", "hasRated",
                                              "hintTakenForLevel", "isSoundOn", "lastGiftTime", "levelFinished",
                                              "revealedPos", "selectedLanguage", "themeChosen", "themeMode"}));
    // The default "?" differs from each expected text, so an empty string found below was really
    // stored and is not just a missing key.
    EXPECT_EQ(store.GetString("revealedPos", "?"), "3 0 6");
    // The clue is stored as the number of its level, not as a flag, so it stops counting once
    // currentLevel moves on.
    EXPECT_EQ(store.GetInt("hintTakenForLevel", -1), 37);
    EXPECT_EQ(store.GetString("lastGiftTime", "?"), "05-03-2026 14:07:09");
    EXPECT_EQ(store.GetString("levelFinished", "?"), "") << "the old level's finish is gone";
    EXPECT_EQ(store.GetInt("claimedDailyGifts", 0), 4);
    EXPECT_EQ(store.GetInt("levelNotificationId", 0), 777);
    EXPECT_EQ(store.GetString("ticks", ""), "638000000000000000");
    EXPECT_EQ(store.GetInt("isSelfReady", 0), 1);
    EXPECT_EQ(ProgressTransfer::Read(store), MidLevel());
}

// What the new progress lacks is written as the game's defaults mean it, never left from the old.
TEST(ProgressTransfer, WritingANewPlayersProgressClearsWhatTheOldOneHad)
{
    RecordingStore store;
    // Fills the store with the old progress through Write itself, so the second write has a clue,
    // a gift time and revealed letters to clear.
    ASSERT_TRUE(ProgressTransfer::Write(store, MidLevel()));
    TransferredProgress fresh;
    fresh.CurrentLevel = 37;  // the same level, so a clue left behind would still match it
    ASSERT_TRUE(ProgressTransfer::Write(store, fresh));
    EXPECT_EQ(ProgressTransfer::Read(store), fresh);
    // Levels start at 1, so 0 matches none of them. Had 37 stayed here, Read would report the clue
    // as taken.
    EXPECT_EQ(store.GetInt("hintTakenForLevel", -1), 0);
    EXPECT_EQ(store.GetString("lastGiftTime", "?"), "");
    EXPECT_EQ(store.GetString("revealedPos", "?"), "");
}

TEST(ProgressTransfer, AFinishIsWrittenForTheLevelItFinishes)
{
    RecordingStore store;
    TransferredProgress p;
    p.CurrentLevel = 50;
    p.Finished = LevelFinish::How::RewardWaiting;
    p.BonusGivenOnLevel = 50;
    ASSERT_TRUE(ProgressTransfer::Write(store, p));
    // The level number comes first and then how it ended, the same form the reading cases above
    // take back. Read ignores a finish whose number is not the current level.
    EXPECT_EQ(store.GetString("levelFinished", ""), "50 reward");
}

// A save that does not go through changes nothing: the old values are back in memory, so what a
// later save writes is what the file holds, and nothing of the code's progress is played.
TEST(ProgressTransfer, ASaveThatFailsChangesNothing)
{
    RecordingStore store;
    store.SetInt("coins", 45);
    store.SetInt("currentLevel", 12);
    store.SetString("levelFinished", "12 solved");
    store.Save();
    // Taken while saving still works, as the picture of what the failed write must leave behind.
    const TransferredProgress before = ProgressTransfer::Read(store);
    store.Refuse = true;
    // The store's exception does not leave Write; the caller learns of the failure from the false.
    EXPECT_FALSE(ProgressTransfer::Write(store, MidLevel()));
    EXPECT_EQ(ProgressTransfer::Read(store), before);
    EXPECT_EQ(store.GetString("levelFinished", ""), "12 solved");
    EXPECT_FALSE(store.HasKey("revealedPos")) << "a key that was absent is absent again";
    store.Refuse = false;
    // Saving works again, so any change left pending by the failed write would be recorded now. If
    // nothing is pending, the last entry may still be the arranging save, and its coins are 45 as
    // well.
    store.Save();
    ASSERT_FALSE(store.Saves.empty());
    for (const auto& change : store.Saves.back()) {
        if (change.Key == "coins") {
            EXPECT_EQ(change.NewValue, engine::SettingsStore::Value{45});
        }
    }
}

TEST(ProgressTransfer, SumsUpALevelAndItsCoins)
{
    TransferredProgress p;
    EXPECT_EQ(ProgressTransfer::Summary(p), "level 1, 30 coins");
    // Only exactly 1 takes the singular; the 0 below is "coins" again.
    p.CurrentLevel = 37, p.Coins = 1;
    EXPECT_EQ(ProgressTransfer::Summary(p), "level 37, 1 coin");
    // At 141 there is no level to play, so the words replace the number.
    p.CurrentLevel = 141, p.Coins = 0;
    EXPECT_EQ(ProgressTransfer::Summary(p), "every level done, 0 coins");
}

}  // namespace
}  // namespace velkaro
