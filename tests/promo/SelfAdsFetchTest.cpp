// When the promotion list is fetched, what a fetch leaves behind, and how failures count: the
// first run with and without network, the 4-day boundary and a clock put back, the lifetime
// failure limit, bad answers from the server, and a damaged saved state.
#include <gmock/gmock.h>

#include <cstdlib>
#include <set>

#include "PromoFixture.h"
#include "scene/LaunchState.h"
#include "state/ServiceConfig.h"

namespace velkaro::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// ---- the first run ---------------------------------------------------------------------------

TEST_F(PromoTest, FirstRunWithNetworkFetchesIndexAndBannersAndTakesThemOverOnTheMainThread)
{
    Publish({{"garden.png", Garden}, {"tiles.jpg", Tiles}});
    // Replaces the PNG header that Publish has just put under the same name. The text after the
    // header makes this body unlike any other, so the comparison with the saved file shows that
    // the whole answer was written, not just the part a header check reads.
    server.Put("tiles.jpg", JpegHeader(800, 200) + "a JPEG the server really has");
    Launch();

    // Three GETs: the index and one for each banner. Waiting for fewer could let the checks below
    // run while the worker is still downloading.
    FinishFetch(3);
    EXPECT_THAT(server.Requests(), ElementsAre("ads.json", "garden.png", "tiles.jpg"));
    EXPECT_EQ(ReadFile(game.DataFolder() / "ads.json"), Index({{"garden.png", Garden}, {"tiles.jpg", Tiles}}));
    EXPECT_EQ(ReadFile(game.DataFolder() / "tiles.jpg"), JpegHeader(800, 200) + "a JPEG the server really has");
    EXPECT_EQ(game.Settings().GetInt("isSelfReady", 0), 1);
    const int64_t ticks = std::stoll(game.Settings().GetString("ticks", "0"));
    // The harness's clock stands at LaunchTicks when the game launches, and FinishFetch runs about
    // one second of frames after that. The take-over therefore falls within two whole seconds, and
    // an earlier value would mean a different clock or epoch.
    EXPECT_GE(ticks, LaunchTicks);
    EXPECT_LE(ticks, LaunchTicks + 2) << "the local time of the take-over, in whole seconds from year 1";
    EXPECT_EQ(game.Settings().GetInt("failedCount", 0), 0);
    EXPECT_TRUE(SelfAds::IsAvailable());
    EXPECT_EQ(SelfAds::CurrentItems(), (std::vector<SelfAdItem>{{"garden.png", Garden, ""}, {"tiles.jpg", Tiles, ""}}));
}

TEST_F(PromoTest, TheResultWaitsForTheMainThreadAndIsWrittenWithoutASave)
{
    Publish({{"garden.png", Garden}});
    Launch();
    // The two waits are made separately here, without FinishFetch, because FinishFetch also runs a
    // second of frames. No frame may run before the next two checks, or the main thread could
    // already have taken the result over.
    ASSERT_TRUE(http->WaitForCalls(2));
    WaitForTheWorkersEnd();  // its files are in place and its flag is up: only the main thread is left
    EXPECT_FALSE(game.Settings().HasKey("isSelfReady")) << "the worker never touches stored settings";
    EXPECT_FALSE(SelfAds::IsAvailable()) << "a new install shows nothing until the main thread takes over";

    // Counted here and not from zero, since Launch itself saves the settings once after storing
    // the level and language.
    const int saves = game.Settings().SaveCount();
    game.StepSeconds(1.0);
    EXPECT_EQ(game.Settings().GetInt("isSelfReady", 0), 1);
    EXPECT_EQ(game.Settings().SaveCount(), saves) << "no forced save";
    EXPECT_TRUE(game.Settings().HasUnsavedChanges());

    Restart();  // an orderly quit saves them
    EXPECT_EQ(game.Settings().GetInt("isSelfReady", 0), 1);
    EXPECT_TRUE(SelfAds::IsAvailable()) << "a later run serves the saved copy at once";
    // Restart goes through Connect, which notes the GETs and requests made so far, so the two of
    // the first run don't count against this check.
    EXPECT_TRUE(NothingFetched()) << "and fetches nothing for 4 days";
}

TEST_F(PromoTest, FirstRunWithoutNetworkCountsOneFailureAndTheNextStartTriesAgain)
{
    // Lives to the end of the test, which keeps the port bound and refusing connections through
    // both runs.
    ClosedPort nowhere;
    // Must be set before Launch: Connect copies baseUrl into Globals::SelfAdBannerUrl, and the
    // first frame already takes the fetch decision.
    baseUrl = nowhere.BaseUrl();
    Launch();
    // A GET that throws is counted too, because CountingHttp adds to its count in a destructor.
    // The refused index is the one GET of this pass.
    FinishFetch(1);
    EXPECT_EQ(game.Settings().GetInt("failedCount", 0), 1);
    // "0" is the default passed in, so this holds when no fetch time was stored at all. A failure
    // must not store one, or the next start would wait 4 days before trying again.
    EXPECT_EQ(game.Settings().GetString("ticks", "0"), "0");
    EXPECT_FALSE(game.Settings().HasKey("isSelfReady"));
    EXPECT_FALSE(SelfAds::IsAvailable());
    EXPECT_TRUE(game.Log().Contains(engine::LogLevel::Info, "Cross-promotion: the fetch failed"));

    Restart();
    // CountingHttp counts over the whole test, so the second run's single GET brings the total to
    // 2. Waiting for 1 would return at once on the first run's GET.
    FinishFetch(2);
    EXPECT_EQ(game.Settings().GetInt("failedCount", 0), 2);
}

// ---- when a fetch is due ---------------------------------------------------------------------

struct Due {
    // Also becomes the test's name through NamedByWhat, so two cases must still differ after
    // everything but letters and digits has turned into '_'.
    const char* what;
    // Kept as text, as the setting is stored, so that a case can hold something that is not a
    // number.
    std::string ticks;
    bool fetches;
    // GoogleTest finds this by argument-dependent lookup and uses it to describe a failing case;
    // without it the struct would be printed as raw bytes.
    friend void PrintTo(const Due& d, std::ostream* os) { *os << d.what << " (\"" << d.ticks << "\")"; }
};

class FetchDecision : public PromoTest, public ::testing::WithParamInterface<Due> {};

TEST_P(FetchDecision, FollowsTheTimeOfTheLastCompletedFetch)
{
    Publish({{"garden.png", Garden}});
    SavedFetch({{"garden.png", Garden}});
    // Has to come after SavedFetch, which stores a time of its own, an hour before the launch. The
    // rest of what it arranged (the ready flag, the index and the banner) stays as it is.
    Store("ticks", GetParam().ticks);
    Launch();
    if (GetParam().fetches) {
        FinishFetch(1);  // the banner is saved already: only the index is fetched
        EXPECT_THAT(server.Requests(), ElementsAre("ads.json"));
        EXPECT_EQ(game.Settings().GetInt("failedCount", 0), 0);
        // Completing the fetch writes a new time, whatever was there before. This also shows that
        // text which is not a number gets replaced, so it is a problem for one start and not for
        // each one.
        EXPECT_NE(game.Settings().GetString("ticks", "0"), GetParam().ticks);
    } else {
        EXPECT_TRUE(NothingFetched());
        EXPECT_EQ(game.Settings().GetString("ticks", "0"), GetParam().ticks);
    }
    EXPECT_TRUE(SelfAds::IsAvailable()) << "the saved list serves either way";
}

// Four days are 4 * 86400 = 345600 seconds, and a fetch is due when the age is greater: 345600 is
// not due, 345601 is. A time in the future makes a fetch due as well, even by a minute, so a clock
// once set ahead can't put fetching off. The two extremes are the ends of int64_t; LaunchTicks
// minus the lowest one does not fit in 64 bits, so a plain subtraction would overflow.
INSTANTIATE_TEST_SUITE_P(SelfAds, FetchDecision,
                         ::testing::Values(Due{"an hour ago", std::to_string(LaunchTicks - 3600), false},
                                           Due{"exactly 4 days ago", std::to_string(LaunchTicks - 345600), false},
                                           Due{"4 days and a second ago", std::to_string(LaunchTicks - 345601), true},
                                           Due{"a last fetch a day from now (a clock once set ahead)",
                                               std::to_string(LaunchTicks + 86400), true},
                                           Due{"a minute from now", std::to_string(LaunchTicks + 60), true},
                                           Due{"far in the future, no overflow", "9223372036854775807", true},
                                           Due{"far in the past, no overflow", "-9223372036854775808", true},
                                           Due{"never", "0", true}, Due{"not a number", "yesterday", true},
                                           Due{"a number with trailing text", std::to_string(LaunchTicks) + "s", true},
                                           Due{"empty", "", true}),
                         NamedByWhat());

TEST_F(PromoTest, ATicksThatIsNotANumberIsLoggedAndCountsAsNever)
{
    // With no apps the index is {"Items": []}, a valid answer without banners, so the pass
    // completes after one GET.
    Publish({});
    Store("ticks", "soon");
    Launch();
    FinishFetch(1);
    EXPECT_TRUE(game.Log().Contains(engine::LogLevel::Error, "\"ticks\" \"soon\" is not a decimal integer"));
    EXPECT_EQ(game.Settings().GetInt("isSelfReady", 0), 1);
}

// ---- the lifetime failure limit --------------------------------------------------------------

struct Limit {
    // The failedCount stored before the launch. The test expects the same number afterwards,
    // whether or not a fetch ran.
    int failed;
    bool fetches;
    friend void PrintTo(const Limit& l, std::ostream* os) { *os << "failedCount " << l.failed; }
};

class FailureLimit : public PromoTest, public ::testing::WithParamInterface<Limit> {};

TEST_P(FailureLimit, StopsFetchingForGoodOnlyAboveTenFailures)
{
    Publish({{"garden.png", Garden}});
    // 345601 * 3 is 1036803 seconds, about 12 days. The fetch is due by its time, so the stored
    // failure count alone decides the outcome.
    SavedFetch({{"garden.png", Garden}}, 345601 * 3);  // a saved list, long due
    Store("failedCount", GetParam().failed);
    Launch();
    if (GetParam().fetches)
        FinishFetch(1);
    else
        EXPECT_TRUE(NothingFetched());
    // Equality checks both directions: a completed fetch neither clears the count nor adds to it.
    // With 10 stored, it must still read 10.
    EXPECT_EQ(game.Settings().GetInt("failedCount", 0), GetParam().failed) << "a completed fetch never resets it";
    EXPECT_TRUE(SelfAds::IsAvailable()) << "the saved list keeps serving";
}

// The limit lies between 10 and 11: ten failures still allow a fetch, eleven don't. Limit has no
// `what`, so these cases keep GoogleTest's numbered names.
INSTANTIATE_TEST_SUITE_P(SelfAds, FailureLimit,
                         ::testing::Values(Limit{0, true}, Limit{10, true}, Limit{11, false}, Limit{40, false}));

TEST_F(PromoTest, TheEleventhFailureEndsFetchingWhateverCompletedInBetween)
{
    // Ten is the highest count that still allows a fetch, so this run makes its GET, and the 503
    // takes the count to 11.
    Store("failedCount", 10);
    server.Put("ads.json", "", 503);
    Launch();
    FinishFetch(1);
    EXPECT_EQ(game.Settings().GetInt("failedCount", 0), 11);

    // Publish puts ads.json again with status 200, replacing the 503. No fetch has completed, so
    // by its time one is still due: nothing but the count holds the next run back.
    Publish({{"garden.png", Garden}});  // the server is back, too late
    Restart();
    EXPECT_TRUE(NothingFetched());
    EXPECT_EQ(game.Settings().GetInt("failedCount", 0), 11);
}

// ---- bad answers -----------------------------------------------------------------------------

struct BadIndex {
    const char* what;
    std::string body;
    int status;
    // A part of the message is enough. It tells the reasons apart, so a case can't pass because
    // its index was refused for something else.
    const char* logged;  // in the line that says why the fetch failed
    friend void PrintTo(const BadIndex& b, std::ostream* os) { *os << b.what; }
};

// {"Items": [], "x": [[[...]]]} with `depth` arrays and objects in all, the top one counted.
std::string Nested(int depth)
{
    // The outer object is one level and the arrays are the other depth - 1: Nested(3) gives
    // {"Items": [], "x": [[]]}. "Items" stays valid, so the depth is the one reason to refuse such
    // an index.
    return "{\"Items\": [], \"x\": " + std::string(static_cast<size_t>(depth - 1), '[') +
           std::string(static_cast<size_t>(depth - 1), ']') + "}";
}

// The size case is exact: the JSON around the filler takes 22 bytes and the filler 262144 - 21 =
// 262123, in all 262145, one byte more than is allowed. Nested(17) is likewise one level over, and
// the test after this group covers both limits from the allowed side.
class BadIndexAnswer : public PromoTest, public ::testing::WithParamInterface<BadIndex> {};

TEST_P(BadIndexAnswer, CountsAFailureAndLeavesTheLastFetchTimeAlone)
{
    server.Put("ads.json", GetParam().body, GetParam().status);
    Launch();
    // A refused index ends the pass, so no banner GET follows the first one.
    FinishFetch(1);
    EXPECT_TRUE(game.Log().Contains(engine::LogLevel::Info, "Cross-promotion: the fetch failed"));
    EXPECT_TRUE(game.Log().Contains(engine::LogLevel::Info, GetParam().logged));
    EXPECT_EQ(game.Settings().GetInt("failedCount", 0), 1);
    EXPECT_EQ(game.Settings().GetString("ticks", "0"), "0");
    EXPECT_FALSE(game.Settings().HasKey("isSelfReady"));
    EXPECT_FALSE(SelfAds::IsAvailable());
    // Looks for the name inside longer ones, so that a staging file such as ".ads.json.download"
    // would be found as well.
    EXPECT_THAT(FilesIn(game.DataFolder()), ::testing::Not(::testing::Contains(::testing::HasSubstr("ads.json"))))
        << "nothing of a refused index is kept";
}

// An index needs a few KiB: one over 256 KiB is refused as it arrives (8 MiB of "[" cost the game
// 638 MB when it was parsed), and one nested deeper than 16 is refused before it is parsed.
INSTANTIATE_TEST_SUITE_P(
    SelfAds, BadIndexAnswer,
    ::testing::Values(
        BadIndex{"404", "", 404, "404"}, BadIndex{"500", "{\"Items\": []}", 500, "500"},
        BadIndex{"not JSON", "<html>gateway</html>", 200, "not valid JSON"},
        BadIndex{"cut short", "{\"Items\": [{\"fileName\": \"gar", 200, "not valid JSON"},
        BadIndex{"no Items", "{\"items\": []}", 200, "no member \\\"Items\\\""},
        BadIndex{"Items not an array", "{\"Items\": {}}", 200, "not an array"},
        BadIndex{"an item not an object", "{\"Items\": [\"garden.png\"]}", 200, "not an object"},
        BadIndex{"an array at the top", "[]", 200, "not an object"},
        BadIndex{"8 MiB of unclosed brackets", std::string(8 << 20, '['), 200, "larger than 262144 bytes"},
        BadIndex{"a byte over 256 KiB", "{\"Items\": [], \"x\": \"" + std::string((256 << 10) - 21, 'x') + "\"}", 200,
                 "larger than 262144 bytes"},
        BadIndex{"nested 17 deep", Nested(17), 200, "nested deeper than 16"},
        BadIndex{"100000 deep, balanced, within the size", Nested(100000), 200, "nested deeper than 16"}),
    NamedByWhat());

TEST_F(PromoTest, AnIndexOfExactly256KiBNestedSixteenDeepIsTaken)
{
    std::string index = Nested(16);
    // The pad goes in just before the closing brace. Its own text takes 11 bytes: ten for the
    // comma, name and opening quote, and one for the closing quote. Nested(16) has 50 bytes, so
    // 262083 spaces are added, and 50 + 11 + 262083 = 262144. A change to the pad's name must
    // change the 11 as well.
    index.insert(index.size() - 1, ", \"pad\": \"" + std::string((256 << 10) - index.size() - 11, ' ') + "\"");
    ASSERT_EQ(index.size(), 256u << 10);
    server.Put("ads.json", index);
    Launch();
    FinishFetch(1);
    EXPECT_EQ(game.Settings().GetInt("failedCount", 0), 0);
    EXPECT_EQ(game.Settings().GetInt("isSelfReady", 0), 1);
    // The index is kept byte for byte as the server sent it, padding included, and not written out
    // again from the parsed items.
    EXPECT_EQ(ReadFile(game.DataFolder() / "ads.json"), index);
}

TEST_F(PromoTest, ABannerThatFailsLeavesTheNewIndexSavedAndTheNextStartFetchesAgain)
{
    // 400000 seconds is more than the 345600 of 4 days, so a fetch is due although a complete
    // saved one exists.
    SavedFetch({{"garden.png", Garden}}, 400000);
    const std::string oldTicks = game.Settings().GetString("ticks", "0");
    server.Put("ads.json", Index({{"garden.png", Garden}, {"tiles.png", Tiles}, {"stars.png", "com.example.stars"}}));
    server.Put("stars.png", PngHeader(800, 200));  // tiles.png is missing on the server
    Launch();
    // The index and tiles.png, which answers 404. garden.png is saved already and needs no GET,
    // and stars.png comes after the failure, so it isn't asked for although the server has it.
    FinishFetch(2);
    EXPECT_THAT(server.Requests(), ElementsAre("ads.json", "tiles.png")) << "the pass ends at the first failure";
    EXPECT_EQ(game.Settings().GetInt("failedCount", 0), 1);
    // The old time stays, so a fetch is still due at the next start and the missing banners are
    // tried again without waiting another 4 days.
    EXPECT_EQ(game.Settings().GetString("ticks", "0"), oldTicks);
    // The new index is put in place before its banners are fetched, so the saved list can name a
    // banner that has no file yet.
    EXPECT_THAT(ReadFile(game.DataFolder() / "ads.json"), ::testing::HasSubstr("tiles.png"));
    EXPECT_FALSE(std::filesystem::exists(game.DataFolder() / "tiles.png"));

    server.Put("tiles.png", PngHeader(800, 200));
    Restart();
    FinishFetch(2 + 3);  // index, tiles and stars now; garden is kept
    EXPECT_EQ(server.Requests().size(), 5u);
    // Still the one failure of the first run: the completed second pass leaves it standing.
    EXPECT_EQ(game.Settings().GetInt("failedCount", 0), 1);
    EXPECT_NE(game.Settings().GetString("ticks", "0"), oldTicks);
}

TEST_F(PromoTest, ASavedBannerIsNeverFetchedAgain)
{
    // These bytes are not a picture. It is enough that a file of this name exists; a fetch does
    // not look into it. A changed banner therefore reaches players under a new file name.
    Save("garden.png", "the old banner");
    server.Put("ads.json", Index({{"garden.png", Garden}}));
    server.Put("garden.png", "a newer banner");
    Launch();
    FinishFetch(1);
    EXPECT_THAT(server.Requests(), ElementsAre("ads.json"));
    EXPECT_EQ(ReadFile(game.DataFolder() / "garden.png"), "the old banner");
}

TEST_F(PromoTest, AnEmptyItemsArrayIsACompletedFetchWithNothingToShow)
{
    server.Put("ads.json", "{\"Items\": []}");
    Launch();
    FinishFetch(1);
    // The ready flag says that a fetch completed, not that there is something to show. IsAvailable
    // also needs an entry in the list, and GetSelfAd returns nothing when there is none.
    EXPECT_EQ(game.Settings().GetInt("isSelfReady", 0), 1);
    EXPECT_EQ(game.Settings().GetInt("failedCount", 0), 0);
    EXPECT_FALSE(SelfAds::IsAvailable());
    EXPECT_EQ(SelfAds::GetSelfAd(), std::nullopt);
}

TEST_F(PromoTest, ARefusedIndexLeavesTheLastGoodOneInPlaceAndInUse)
{
    SavedFetch({{"garden.png", Garden}}, 400000);
    const std::string good = ReadFile(game.DataFolder() / "ads.json");
    // Served with status 200, as a login page is, so the contents and not the status must lead to
    // the refusal.
    server.Put("ads.json", "<html><body>Log in to the hotel Wi-Fi</body></html>");
    Launch();
    FinishFetch(1);
    EXPECT_EQ(game.Settings().GetInt("failedCount", 0), 1);
    EXPECT_EQ(ReadFile(game.DataFolder() / "ads.json"), good);
    EXPECT_EQ(SelfAds::CurrentItems(), (std::vector<SelfAdItem>{{"garden.png", Garden, ""}}));

    // The failed fetch left the old time in place, so this start may begin another one. The check
    // doesn't wait for it: the saved index is read at the start.
    Restart();  // and the next start still serves it
    EXPECT_TRUE(SelfAds::IsAvailable());
}

// ---- hostile banners -------------------------------------------------------------------------

struct BadDownload {
    const char* what;
    std::string body;
    // Part of the logged reason. For oversized pictures it holds the claimed width and height,
    // which shows that both were read from the header in the right order.
    const char* logged;
    friend void PrintTo(const BadDownload& b, std::ostream* os) { *os << b.what; }
};

class BadBannerAnswer : public PromoTest, public ::testing::WithParamInterface<BadDownload> {};

// Checked before it is put in place: a refused banner is a failed download, is not kept, and is
// asked for again by the next fetch (which here finds the real one).
TEST_P(BadBannerAnswer, IsRefusedAtDownloadCountedAsAFailureAndFetchedAgainNextTime)
{
    // "bad.png" is an acceptable name, so it gets past the name check and the contents alone
    // decide.
    server.Put("ads.json", Index({{"bad.png", Garden}}));
    server.Put("bad.png", GetParam().body);
    Launch();
    FinishFetch(2);
    EXPECT_EQ(game.Settings().GetInt("failedCount", 0), 1);
    EXPECT_FALSE(game.Settings().HasKey("isSelfReady"));
    EXPECT_TRUE(game.Log().Contains(engine::LogLevel::Info, GetParam().logged));
    // The search covers names that contain "bad.png", so a staging or part file left behind would
    // fail the test too.
    EXPECT_THAT(FilesIn(game.DataFolder()), ::testing::Not(::testing::Contains(::testing::HasSubstr("bad.png"))));

    server.Put("bad.png", PngHeader(800, 200));
    Restart();
    // Two GETs from the first run and two from this one: the index again, and the banner again
    // because no file of that name was kept.
    FinishFetch(4);
    EXPECT_EQ(ReadFile(game.DataFolder() / "bad.png"), PngHeader(800, 200));
    EXPECT_EQ(game.Settings().GetInt("isSelfReady", 0), 1);
}

// 1600 x 400 is the largest size taken, and each side has its own limit: 1601 x 400 and 1600 x 401
// are a pixel over on one side. The cut PNG keeps 20 bytes: 8 of signature, 8 of chunk length and
// type and 4 of width, so the height is missing.
INSTANTIATE_TEST_SUITE_P(
    SelfAds, BadBannerAnswer,
    ::testing::Values(
        BadDownload{"a 74-byte PNG claiming 60000 x 60000", PngHeader(60000, 60000), "claims 60000 x 60000 pixels"},
        BadDownload{"one side over the limit", PngHeader(8193, 200), "claims 8193 x 200 pixels"},
        BadDownload{"a JPEG claiming 30000 x 30000", JpegHeader(30000, 30000), "claims 30000 x 30000 pixels"},
        // Banners as large as a header may claim took 561 MB (a 216 KB PNG) and 630 MB (a
        // progressive JPEG) to decode; a banner may have twice its card a side, 1600 x 400.
        BadDownload{"a PNG of 8192 x 8192", PngHeader(8192, 8192), "claims 8192 x 8192 pixels, over 1600 x 400"},
        BadDownload{"a progressive JPEG of 8192 x 8192", JpegHeader(8192, 8192, '\xC2'), "claims 8192 x 8192 pixels"},
        BadDownload{"a pixel wider than it may be", PngHeader(1601, 400), "claims 1601 x 400 pixels"},
        BadDownload{"a pixel taller than it may be", JpegHeader(1600, 401), "claims 1600 x 401 pixels"},
        BadDownload{"a captive portal's login page", "<html><body>Log in to the hotel Wi-Fi</body></html>",
                    "not a PNG or JPEG picture"},
        BadDownload{"an empty answer", "", "not a PNG or JPEG picture"},
        BadDownload{"a PNG cut in its header", PngHeader(800, 200).substr(0, 20), "cut short"}),
    NamedByWhat());

TEST_F(PromoTest, OnlyTheFirstTwentyEntriesOfAnIndexAreUsed)
{
    std::vector<App> apps;
    // The names run from app100.png to app124.png. The twentieth entry has i = 19, which makes
    // app119.png the last one that may be fetched or listed.
    for (int i = 0; i < 25; ++i)
        apps.push_back({"app" + std::to_string(100 + i) + ".png", "com.example.app" + std::to_string(i)});
    Publish(apps);
    Launch();
    FinishFetch(1 + 20);
    EXPECT_EQ(server.Requests().size(), 21u);
    EXPECT_EQ(server.Requests().back(), "app119.png");
    ASSERT_EQ(SelfAds::CurrentItems().size(), 20u);
    EXPECT_EQ(SelfAds::CurrentItems().back().fileName, "app119.png");
    // Once, although both the worker and the main thread deal with the list during a fetch.
    EXPECT_EQ(game.Log().Count(engine::LogLevel::Error, "the index lists 25 entries; only the first 20 are used"), 1);
    EXPECT_EQ(game.Settings().GetInt("isSelfReady", 0), 1);
}

TEST_F(PromoTest, AFetchWritesAtMostSixteenMebibytesAndTheRestWaitsForALaterFetch)
{
    // The header claims 800 x 200, so each file passes the picture check and the total alone can
    // stop it. One file has 37 + 3670016 = 3670053 bytes: four make 14680212, below the 16777216
    // of 16 MiB, and five make 18350265, above it.
    const std::string big = PngHeader(800, 200) + std::string((7 << 20) / 2, '\0');  // 3.5 MiB each
    const std::vector<std::string> names = {"one.png", "two.png", "three.png", "four.png", "five.png"};
    std::vector<App> apps;
    for (const std::string& name : names) apps.push_back({name, "com.example." + name.substr(0, name.size() - 4)});
    server.Put("ads.json", Index(apps));
    for (const std::string& name : names) server.Put(name, big);
    Launch();
    // The index and all five banners: the fifth is still asked for, and is then dropped for going
    // over the total.
    FinishFetch(6);
    for (const char* name : {"one.png", "two.png", "three.png", "four.png"})
        EXPECT_TRUE(std::filesystem::exists(game.DataFolder() / name)) << name;
    EXPECT_THAT(FilesIn(game.DataFolder()), ::testing::Not(::testing::Contains(::testing::HasSubstr("five.png"))))
        << "past the limit: not kept";
    EXPECT_TRUE(game.Log().Contains(engine::LogLevel::Info, "this fetch has written what it may (16 MiB)"));
    // Reaching the limit is not a failure. Were it counted as one, a long list of large banners
    // would use up the ten failures allowed for the lifetime of the install.
    EXPECT_EQ(game.Settings().GetInt("failedCount", 0), 0) << "the fetch itself completed";
    EXPECT_EQ(game.Settings().GetInt("isSelfReady", 0), 1);
}

// ---- what a killed download leaves behind ------------------------------------------------------

TEST_F(PromoTest, FilesLeftByAKilledDownloadAreSweptAtStartAndNothingElse)
{
    SavedFetch({{"garden.png", Garden}});  // recent: no fetch, the sweep alone
    // The three forms a download can leave: a part file (".<name>.part-" and six characters), a
    // staging file (".<name>.download"), and the part file of a staging file, which is why one
    // name begins with two dots.
    const std::vector<std::string> leftovers = {".garden.png.part-Ab12Cd", ".ads.json.download",
                                                "..ads.json.download.part-x9Z0q1", ".tiles.jpg.download"};
    // Near misses first: hidden but without either ending, a part ending without the leading dot,
    // and an ending of five characters where six are needed. The other three are files the game
    // needs.
    const std::vector<std::string> kept = {".hidden-notes", "notes.part-abcdef", ".a.part-short",
                                           "ads.json",      "garden.png",        "settings.db"};
    for (const std::string& name : leftovers) Save(name, "half a download");
    // Files that exist already are left alone: writing "keep me" over ads.json would damage the
    // saved index, and the start would then fetch, which the last check rules out.
    for (const std::string& name : kept)
        if (!std::filesystem::exists(game.DataFolder() / name)) Save(name, "keep me");
    Launch();
    // Read straight after Launch, so the sweep must be done by the end of the first frame.
    const std::vector<std::string> now = FilesIn(game.DataFolder());
    for (const std::string& name : leftovers) EXPECT_THAT(now, ::testing::Not(::testing::Contains(name)));
    for (const std::string& name : kept) EXPECT_THAT(now, ::testing::Contains(name));
    EXPECT_TRUE(game.Log().Contains(engine::LogLevel::Info, "removed \".garden.png.part-Ab12Cd\""));
    EXPECT_TRUE(NothingFetched());
}

TEST(SelfAdsNames, LeftoverDownloadsAreOnlyTheHiddenStagingAndPartFiles)
{
    // A leftover begins with a dot, ends in ".download" or in ".part-" and six characters, and has
    // something in between. That is why ".download" and ".part-123456" are not leftovers, while
    // ".x.part-123456" is. Text after the ending, as in ".garden.png.part-Ab12Cd.x", rules a name
    // out too.
    const struct {
        const char* name;
        bool leftover;
    } cases[] = {
        {".garden.png.part-Ab12Cd", true},
        {".ads.json.download", true},
        {"..ads.json.download.part-x9Z0q1", true},
        {".x.part-123456", true},
        {"garden.png", false},
        {"ads.json", false},
        {"garden.png.part-Ab12Cd", false},
        {".garden.png", false},
        {".a.part-12345", false},
        {".part-123456", false},
        {".download", false},
        {"garden.download", false},
        {".garden.png.part-Ab12Cd.x", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(SelfAds::IsLeftoverDownload(c.name), c.leftover) << '"' << c.name << '"';
}

// ---- outside text in the log -------------------------------------------------------------------

// A name with a newline cannot forge a log line, a 300,000-character one writes one short line,
// and each is logged once per fetch: not again when the main thread takes the list over, nor
// when a later start reads the saved index.
TEST_F(PromoTest, RejectedNamesAreLoggedEscapedCutShortAndOncePerFetch)
{
    // The C++ literal holds a backslash and an n, which the JSON parser turns into a real newline.
    // The name the game handles therefore contains a line break, followed by text in the form of a
    // log line.
    const std::string forged = "x.png\\n2026-03-05 14:07:09 [error] the settings file was deleted";  // JSON escape
    const std::string huge(200000, 'a');  // the index stays within its 256 KiB
    server.Put("ads.json", "{\"Items\": [{\"fileName\": \"" + forged +
                               "\", \"androidPackageName\": \"com.example.a\"}, "
                               "{\"fileName\": \"" +
                               huge + "\", \"androidPackageName\": \"com.example.b\"}]}");
    Launch();
    // Neither name is accepted as a banner's, so the index is the one GET and the fetch completes
    // with an empty list.
    FinishFetch(1);
    // Makes the game read the saved index, which still contains both names. Reading it must add no
    // further lines about them.
    Restart();

    int forgedLines = 0, hugeLines = 0;
    for (const auto& line : game.Log().Lines()) {
        EXPECT_EQ(line.Message.find('\n'), std::string::npos);
        if (line.Message.find("the settings file was deleted") != std::string::npos) {
            ++forgedLines;
            EXPECT_NE(line.Message.find("\"x.png\\n2026-03-05"), std::string::npos) << line.Message;
        }
        // Ten letters are enough to recognise the long name after it has been cut. The line must
        // stay under 400 bytes and still give the full length of 200000.
        if (line.Message.find("aaaaaaaaaa") != std::string::npos) {
            ++hugeLines;
            EXPECT_LT(line.Message.size(), 400u);
            EXPECT_NE(line.Message.find("(200000 bytes in all)"), std::string::npos);
        }
    }
    EXPECT_EQ(forgedLines, 1);
    EXPECT_EQ(hugeLines, 1);
}

// ---- names from the network ------------------------------------------------------------------

TEST_F(PromoTest, BannerNamesThatAreNotPlainFileNamesAreLeftOutAndNeverFetched)
{
    // One entry for each way a name can go wrong: out of the folder, an absolute path, a
    // subfolder, a file that is no picture, an empty name and a URL query. The good entry comes
    // last, which shows that a bad one is skipped without ending the list.
    const std::vector<App> apps = {{"../escape.png", "com.example.a"},
                                   {"/tmp/velkaro-abs.png", "com.example.b"},
                                   {"sub/dir.png", "com.example.c"},
                                   {"settings.db-journal", "com.example.d"},
                                   {"", "com.example.e"},
                                   {"what?x=1.png", "com.example.f"},
                                   {"garden.png", Garden}};
    server.Put("ads.json", Index(apps));
    server.Put("garden.png", PngHeader(800, 200));
    Launch();
    FinishFetch(2);
    EXPECT_THAT(server.Requests(), ElementsAre("ads.json", "garden.png"));
    EXPECT_EQ(SelfAds::CurrentItems(), (std::vector<SelfAdItem>{{"garden.png", Garden, ""}}));
    // Where the first name would land if it were simply joined to the data folder.
    EXPECT_FALSE(std::filesystem::exists(game.DataFolder().parent_path() / "escape.png"));
    // Joining an absolute path with std::filesystem's / drops the folder on the left, so the
    // second name would have been written exactly here.
    EXPECT_FALSE(std::filesystem::exists("/tmp/velkaro-abs.png"));
    EXPECT_TRUE(game.Log().Contains(engine::LogLevel::Error, "\"../escape.png\" is left out"));
}

TEST(SelfAdsNames, OnlyPlainPngAndJpegNamesAreSafe)
{
    // The last extension counts, in either case: "banner.PNG" passes and "banner.png.exe" does
    // not. A leading dot is refused, which keeps banners apart from the hidden names the sweep
    // removes. Slashes, spaces, '%', '?', '#' and bytes outside ASCII are refused as well, so a
    // name means the same in a URL and in a path.
    const struct {
        const char* name;
        bool safe;
    } cases[] = {
        {"garden.png", true},
        {"Tile_Trail-2.JPG", true},
        {"a.jpeg", true},
        {"banner.PNG", true},
        {"", false},
        {".png", false},
        {".hidden.png", false},
        {"..png", false},
        {"../x.png", false},
        {"a/b.png", false},
        {"a\\b.png", false},
        {"/abs.png", false},
        {"a b.png", false},
        {"a%2f.png", false},
        {"a?.png", false},
        {"a#.png", false},
        {"ads.json", false},
        {"settings.db", false},
        {"banner.png.exe", false},
        {"banner", false},
        {"caf\xC3\xA9.png", false},
    };
    for (const auto& c : cases) EXPECT_EQ(SelfAds::IsSafeBannerName(c.name), c.safe) << '"' << c.name << '"';
    // 204 characters, each of them allowed, with a good extension: the length alone is the reason
    // to refuse it.
    EXPECT_FALSE(SelfAds::IsSafeBannerName(std::string(200, 'a') + ".png")) << "longer than a file name may be";
}

// ---- damaged saved state ---------------------------------------------------------------------

struct SavedIndex {
    const char* what;
    std::string text;
    // The reason expected in the log at the start, before any answer from the server has been
    // taken over.
    const char* logged;
    friend void PrintTo(const SavedIndex& s, std::ostream* os) { *os << s.what; }
};

class DamagedSavedIndex : public PromoTest, public ::testing::WithParamInterface<SavedIndex> {};

// One saved by an older version may be as large as any download was then (8 MiB): it is not read.
TEST_P(DamagedSavedIndex, IsIgnoredAndFetchedAgainEvenWhenRecent)
{
    // An hour old, so by its time no fetch would be due. The damaged index is what brings one
    // about.
    SavedFetch({{"garden.png", Garden}});
    // Must follow SavedFetch, which writes a good ads.json under the same name. The saved
    // garden.png stays, so the new fetch needs a single GET.
    Save("ads.json", GetParam().text);
    Publish({{"garden.png", Garden}});
    Launch();
    EXPECT_TRUE(game.Log().Contains(engine::LogLevel::Error, "the saved index is ignored"));
    EXPECT_TRUE(game.Log().Contains(engine::LogLevel::Error, GetParam().logged));
    EXPECT_FALSE(SelfAds::IsAvailable());
    FinishFetch(1);
    EXPECT_TRUE(SelfAds::IsAvailable()) << "the fresh copy serves from now on";
    EXPECT_EQ(SelfAds::CurrentItems(), (std::vector<SelfAdItem>{{"garden.png", Garden, ""}}));
}

// The 8 MiB text is a good index followed by spaces, still valid JSON, so its size is the one
// ground for ignoring it. Nested(17) is valid as well and is one level too deep.
INSTANTIATE_TEST_SUITE_P(SelfAds, DamagedSavedIndex,
                         ::testing::Values(SavedIndex{"cut short", "{\"Items\": [{\"fileName\": \"gard",
                                                      "not valid JSON"},
                                           SavedIndex{"8 MiB saved by an older version",
                                                      Index({{"garden.png", Garden}}) + std::string(8 << 20, ' '),
                                                      "it is larger than 256 KiB"},
                                           SavedIndex{"nested 17 deep", Nested(17), "nested deeper than 16"}),
                         NamedByWhat());

TEST_F(PromoTest, TheSavedIndexIsReadOnlyOnceAFetchHasCompleted)
{
    Save("ads.json", Index({{"garden.png", Garden}}));
    Save("garden.png", PngHeader(800, 200));
    Store("ticks", std::to_string(LaunchTicks - 60));  // recent, but "isSelfReady" was never set
    Launch();
    // A good index and its banner are on disk, yet without the ready flag the list stays empty.
    // The time is judged separately: a fetch 60 seconds ago still means that none is due.
    EXPECT_FALSE(SelfAds::IsAvailable());
    EXPECT_TRUE(NothingFetched());
}

// ---- threads ---------------------------------------------------------------------------------

// The worker replaces the list while the main thread keeps picking from the saved one (for the
// thread sanitiser: every read and swap of the list goes through its lock).
TEST_F(PromoTest, PicksWhileTheWorkerReplacesTheListSeeOneWholeListOrTheOther)
{
    SavedFetch({{"garden.png", Garden}}, 400000);
    // The new index leaves Garden out, so a pick shows which list it came from: Garden from the
    // saved one, Tiles or stars from the new one.
    Publish({{"tiles.png", Tiles}, {"stars.png", "com.example.stars"}});
    Launch();
    ASSERT_TRUE(SelfAds::IsAvailable());
    std::set<std::string> seen;
    // No frame runs in this loop, so the main thread can't take the result over meanwhile. New
    // entries seen here or just below come from the worker's own replacement of the list.
    while (http->Finished() < 3) {
        std::optional<SelfAdItem> item = SelfAds::GetSelfAd();
        // Both lists have entries, so a pick without a value would mean that a list was seen empty
        // halfway through the swap.
        ASSERT_TRUE(item.has_value());
        seen.insert(item->androidPackageName);
    }
    // The third GET has returned by now, so the new index has long been read. These picks make
    // sure the new list is seen even if the loop above caught nothing but the old one.
    for (int i = 0; i < 200; ++i) seen.insert(SelfAds::GetSelfAd()->androidPackageName);
    EXPECT_TRUE(seen.contains(Tiles) || seen.contains("com.example.stars")) << "the new list is in use";
    for (const std::string& package : seen)
        EXPECT_TRUE(package == Garden || package == Tiles || package == "com.example.stars") << package;
    // The three GETs are already counted, so this waits for the end of the worker's pass and then
    // runs the frames in which the main thread takes over.
    FinishFetch(3);
    EXPECT_EQ(SelfAds::CurrentItems().size(), 2u);
}

// ---- launch state ----------------------------------------------------------------------------

TEST_F(PromoTest, ResetLaunchStateForgetsTheListAndTheFlags)
{
    SavedFetch({{"garden.png", Garden}});
    Launch();
    ASSERT_TRUE(SelfAds::IsAvailable());
    ASSERT_TRUE(SelfAds::GetSelfAd().has_value());
    // Called on the harness and not through the fixture's Restart, which also runs a frame. The
    // start hooks in that frame would read the saved index again and hide whether the list had
    // been cleared.
    game.Restart();  // runs velkaro::ResetLaunchState() before the new scene starts
    EXPECT_FALSE(SelfAds::IsAvailable());
    EXPECT_THAT(SelfAds::CurrentItems(), IsEmpty());
    EXPECT_EQ(SelfAds::GetSelfAd(), std::nullopt);
}

TEST(SelfAdsFolder, TheEnvironmentCanNameTheFolderForOneRun)
{
    ::setenv("VELKARO_SELF_AD_BANNER_URL", "http://127.0.0.1:8123/promo", 1);
    // ResetLaunchState reads the variable each time it runs, so the test needs neither a scene nor
    // a server, and nothing is requested from this address.
    velkaro::ResetLaunchState();
    EXPECT_EQ(Globals::SelfAdBannerUrl, "http://127.0.0.1:8123/promo");
    ::setenv("VELKARO_SELF_AD_BANNER_URL", "", 1);
    velkaro::ResetLaunchState();
    EXPECT_EQ(Globals::SelfAdBannerUrl, ServiceConfig::SelfAdBannerUrl) << "an empty value is no override";
    ::unsetenv("VELKARO_SELF_AD_BANNER_URL");
    // Run once more after the variable is removed: this covers the unset case and leaves the
    // configured address in Globals for the tests that follow in this process.
    velkaro::ResetLaunchState();
    EXPECT_EQ(Globals::SelfAdBannerUrl, ServiceConfig::SelfAdBannerUrl);
}

}  // namespace
}  // namespace velkaro::testing
