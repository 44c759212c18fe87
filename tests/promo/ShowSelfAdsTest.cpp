// The banner on the gameplay screen: what each activation shows or hides, the pick between this
// game and another app (checked draw by draw against a seeded copy of the engine generator),
// banners of other sizes and bad ones, the reveal, and the store link a tap opens.
#include <gmock/gmock.h>

#include <condition_variable>
#include <mutex>
#include <span>
#include <thread>

#include "PromoFixture.h"
#include "platform/Random.h"
#include "platform/headless/RecordingServices.h"

namespace velkaro::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Shared steps for the tests below. A list is saved, the gameplay screen is opened and an
// activation makes the pick and starts loading the picture. The decode runs on a worker, so a test
// calls SettleBanner and steps some frames before it reads the image, the animator or the button.
// The derived fixtures add a table of cases or a decoder that can be held.
class BannerTest : public PromoTest {
protected:
    // A recent saved fetch of `apps`, at the gameplay screen of level 1.
    void PlayWith(const std::vector<App>& apps)
    {
        // The list is saved before the launch, so the game finds it at start and no test has to
        // wait for a fetch.
        SavedFetch(apps);
        Launch();
        OpenGameplay();
    }
    // An active node is not enough: a banner whose picture failed stays active at alpha 0, so the
    // image and the reveal are checked as well.
    bool Shown() { return Banner().ActiveInHierarchy() && BannerImage().Enabled && Revealed(); }
    std::vector<std::string> Opened() { return game.Platform().RecordedUrls().Opened(); }
};

// ---- showing ---------------------------------------------------------------------------------

TEST_F(BannerTest, ASolvedLevelShowsAnotherAppsBannerAndATapOpensItsStorePage)
{
    PlayWith({{"garden.png", Garden}});
    // Solving the level makes the game activate the banner itself; many tests below call
    // ActivateBanner instead.
    TypeAnswer();
    SettleBanner();
    ASSERT_TRUE(Banner().ActiveInHierarchy()) << "level 1 is not a bonus level";
    // The reveal needs these frames: the alpha is compared with exactly 1 further down.
    game.StepSeconds(0.5);
    EXPECT_TRUE(Shown());
    // An ASSERT, because the next lines dereference Pixels.
    ASSERT_TRUE(BannerImage().Sprite.Pixels);
    EXPECT_EQ(BannerImage().Sprite.Pixels->Width, 800);
    EXPECT_EQ(BannerImage().Sprite.Pixels->Height, 200);
    EXPECT_EQ(BannerBehaviour().ShownItem()->androidPackageName, Garden);
    EXPECT_FLOAT_EQ(Banner().GetAnimator()->Pose().Alpha, 1.0f) << "the reveal has run";

    game.Tap("SceneGamePlay/SelfAd");
    EXPECT_THAT(Opened(), ElementsAre("market://details?id=com.example.wordgarden"));
    // The first tap does not use the banner up; a second one opens the page again.
    game.Tap("SceneGamePlay/SelfAd");
    EXPECT_EQ(Opened().size(), 2u);
}

TEST_F(BannerTest, OnANewInstallTheFirstBannerComesOnceTheFetchIsTakenOver)
{
    Publish({{"garden.png", Garden}});
    Launch();
    OpenGameplay();
    ActivateBanner();
    // 0.2 s is past the tenth of a second after which an activation with nothing to show hides the
    // node.
    game.StepSeconds(0.2);
    EXPECT_FALSE(Banner().ActiveInHierarchy()) << "nothing to show yet: hidden";

    // Two requests make up this fetch, ads.json and then garden.png. The banner must be activated
    // again afterwards, because the first activation has already ended with the node hidden.
    FinishFetch(2);
    ActivateBanner();
    SettleBanner();
    game.StepSeconds(0.2);
    EXPECT_TRUE(Shown());
}

TEST_F(BannerTest, WaitsInvisibleAndUntappableUntilItsPictureIsInPlace)
{
    PlayWith({{"garden.png", Garden}});
    // Only the file goes; the saved list still names garden.png. The pick therefore succeeds and
    // the load fails, which keeps the node active, unlike an empty pick, which hides it.
    std::filesystem::remove(game.DataFolder() / "garden.png");
    ActivateBanner();
    SettleBanner();
    game.StepSeconds(0.5);
    EXPECT_TRUE(Banner().ActiveInHierarchy()) << "a picture that fails keeps the node active";
    EXPECT_FLOAT_EQ(Banner().GetAnimator()->Pose().Alpha, 0.0f);
    EXPECT_FALSE(Banner().Get<engine::Button>()->Interactable);
    game.Tap("SceneGamePlay/SelfAd");
    EXPECT_THAT(Opened(), IsEmpty()) << "an invisible banner opens nothing";
}

// ---- nothing to show -------------------------------------------------------------------------

struct Nothing {
    const char* what;
    // An empty vector is a different case from nullopt: it saves a list without entries, while
    // nullopt launches with no list stored.
    std::optional<std::vector<App>> saved;  // nullopt: never fetched
    friend void PrintTo(const Nothing& n, std::ostream* os) { *os << n.what; }
};

class NothingToShow : public BannerTest, public ::testing::WithParamInterface<Nothing> {};

TEST_P(NothingToShow, HidesTheNodeATenthOfASecondAfterEachActivation)
{
    if (GetParam().saved) {
        PlayWith(*GetParam().saved);
    } else {
        Launch();
        OpenGameplay();
    }
    // Three rounds show that each activation brings the hidden node back and starts the delay
    // afresh.
    for (int activation = 0; activation < 3; ++activation) {
        ActivateBanner();
        // The two checks bracket the 0.1 s delay, which is 6 frames at 60 a second: the node must
        // still be there after 5 and gone after 8.
        game.StepFrames(5);  // 0.083 s
        EXPECT_TRUE(Banner().ActiveInHierarchy()) << "activation " << activation;
        game.StepFrames(3);  // 0.133 s
        EXPECT_FALSE(Banner().ActiveInHierarchy()) << "activation " << activation;
        EXPECT_FALSE(BannerImage().Enabled);
    }
    EXPECT_THAT(Opened(), IsEmpty());
}

// The entry in capitals must count as this game too, so package names have to be compared without
// regard to case.
INSTANTIATE_TEST_SUITE_P(
    ShowSelfAds, NothingToShow,
    ::testing::Values(Nothing{"no saved list", std::nullopt}, Nothing{"an empty Items array", std::vector<App>{}},
                      Nothing{"only this game", std::vector<App>{{"own.png", Own}}},
                      Nothing{"only this game in capitals", std::vector<App>{{"own.png", "COM.Ostrandel.ANAGRAM"}}},
                      Nothing{"an empty package name", std::vector<App>{{"blank.png", ""}}}),
    NamedByWhat());

// Neither entry is this game, so the first draw settles each activation. A blank entry is kept as
// the shown item even though the node is then hidden, which is how the two branches can check what
// was drawn.
TEST_F(BannerTest, AnEntryWithAnEmptyPackageNameIsNeverShownBesideAnother)
{
    PlayWith({{"blank.png", ""}, {"garden.png", Garden}});
    int shown = 0, hidden = 0;
    // With even draws, 40 activations miss one of the two entries in about 2 of 2^40 runs, so both
    // counters can be expected to rise.
    for (int i = 0; i < 40; ++i) {
        ActivateBanner();
        game.StepSeconds(0.2);
        if (Banner().ActiveInHierarchy()) {
            ++shown;
            EXPECT_EQ(BannerBehaviour().ShownItem()->androidPackageName, Garden);
        } else {
            ++hidden;
            EXPECT_EQ(BannerBehaviour().ShownItem()->androidPackageName, "");
        }
    }
    EXPECT_GT(shown, 0);
    EXPECT_GT(hidden, 0) << "a draw of the empty entry ends the picking and hides the banner";
}

// ---- this game and one other: the pick, draw by draw -------------------------------------------

// The first seed whose draws over a two-entry list begin with `draws` (0: this game's entry).
uint32_t SeedFor(const std::vector<int>& draws)
{
    // A plain search: each wanted draw halves the seeds that fit, so five draws take about 32
    // tries. The values must be 0 or 1; any other would never match and the loop would not end.
    for (uint32_t seed = 1;; ++seed) {
        // A new generator for each seed, because all_of stops at the first mismatch and leaves
        // this one partway through its sequence.
        engine::Random r(seed);
        if (std::all_of(draws.begin(), draws.end(), [&](int d) { return r.Range(0, 2) == d; })) return seed;
    }
}

struct Picks {
    // Each value is an index into the list the test saves, so 0 means this game only while its
    // entry comes first there.
    std::vector<int> draws;  // what the generator gives, in order
    bool shown;
    friend void PrintTo(const Picks& p, std::ostream* os)
    {
        *os << "draws";
        for (int d : p.draws) *os << ' ' << (d ? "other" : "own");
    }
};

class TwoApps : public BannerTest, public ::testing::WithParamInterface<Picks> {};

TEST_P(TwoApps, PicksUpToFiveTimesWhileItDrawsThisGame)
{
    PlayWith({{"own.png", Own}, {"garden.png", Garden}});
    const uint32_t seed = SeedFor(GetParam().draws);
    // Seeded after the gameplay screen is open and just before the activation, so draws made while
    // launching cannot shift the sequence.
    game.Engine().Rand().Seed(seed);
    ActivateBanner();

    engine::Random reference(seed);  // the same draws, then the first one the banner left
    for (size_t i = 0; i < GetParam().draws.size(); ++i) reference.Range(0, 2);
    // For draws {0, 1} the reference has moved on twice, so both sides must now give the third
    // value. The range is wide so that a wrong number of draws hardly ever matches by chance, and
    // the check precedes the frames below, in which other code might draw.
    EXPECT_EQ(game.Engine().Rand().Range(0, 1 << 30), reference.Range(0, 1 << 30))
        << "the banner drew exactly " << GetParam().draws.size() << " times";

    SettleBanner();
    game.StepSeconds(0.2);
    EXPECT_EQ(Banner().ActiveInHierarchy(), GetParam().shown);
    EXPECT_EQ(Revealed(), GetParam().shown);
    // After five draws of this game the last pick stays in ShownItem, although the node is hidden.
    EXPECT_EQ(BannerBehaviour().ShownItem()->androidPackageName, GetParam().shown ? Garden : Own);
}

// Five draws of this game in a row, 1 in 32, is the only way to show nothing.
INSTANTIATE_TEST_SUITE_P(ShowSelfAds, TwoApps,
                         ::testing::Values(Picks{{1}, true}, Picks{{0, 1}, true}, Picks{{0, 0, 0, 1}, true},
                                           Picks{{0, 0, 0, 0, 1}, true}, Picks{{0, 0, 0, 0, 0}, false}));

// ---- pictures --------------------------------------------------------------------------------

struct Size {
    int width, height;   // the saved picture
    // Each side is cut on its own, to the smaller of the picture's and 800 or 200: 1000 x 150
    // gives 800 x 150, and 400 x 100 stays as it is.
    int shownW, shownH;  // the part shown, from the bottom-left corner
    friend void PrintTo(const Size& s, std::ostream* os) { *os << s.width << " x " << s.height; }
};

class BannerSize : public BannerTest, public ::testing::WithParamInterface<Size> {};

TEST_P(BannerSize, ShowsAtMost800By200FromTheBottomLeftCorner)
{
    PlayWith({{"garden.png", Garden}});
    // Replaces the saved file after the launch: the size that counts is the one on disk when the
    // banner is activated.
    Save("garden.png", PngHeader(GetParam().width, GetParam().height));
    ActivateBanner();
    SettleBanner();
    game.StepSeconds(0.2);
    ASSERT_TRUE(Shown());
    const engine::Picture& p = BannerImage().Sprite;
    // The pixels keep their full size and only the sub-rectangle is limited: 1600 x 400 stays
    // whole in memory with 800 x 200 of it shown.
    EXPECT_EQ(p.Pixels->Width, GetParam().width);
    EXPECT_EQ(p.Pixels->Height, GetParam().height);
    EXPECT_EQ(p.SubX, 0);
    EXPECT_EQ(p.SubY, 0);
    EXPECT_EQ(p.SubWidth, GetParam().shownW);
    EXPECT_EQ(p.SubHeight, GetParam().shownH);
}

INSTANTIATE_TEST_SUITE_P(ShowSelfAds, BannerSize,
                         ::testing::Values(Size{800, 200, 800, 200}, Size{1600, 400, 800, 200},
                                           Size{400, 100, 400, 100}, Size{1000, 150, 800, 150}, Size{1, 1, 1, 1}));

struct BadPicture {
    const char* what;
    std::optional<std::string> bytes;  // nullopt: the file is missing
    // Part of the expected Error message, without the file name.
    const char* logged;
    bool removed;  // the file is at fault: it goes, and the next due fetch fetches it again
    friend void PrintTo(const BadPicture& b, std::ostream* os) { *os << b.what; }
};

class BadBanner : public BannerTest, public ::testing::WithParamInterface<BadPicture> {};

TEST_P(BadBanner, IsLoggedRemovedIfAtFaultAndLeavesThePreviousPictureWithTheNodeActive)
{
    // A good picture is shown first, so that the failed load has something to leave in place.
    PlayWith({{"garden.png", Garden}});
    ActivateBanner();
    SettleBanner();
    game.StepSeconds(0.2);
    ASSERT_TRUE(Shown());
    // A copy, not a reference: it has to keep the old state while the second activation works on
    // the same image.
    const engine::Picture before = BannerImage().Sprite;

    if (GetParam().bytes)
        Save("garden.png", *GetParam().bytes);
    else
        std::filesystem::remove(game.DataFolder() / "garden.png");
    ActivateBanner();
    SettleBanner();
    game.StepSeconds(0.2);
    EXPECT_TRUE(game.Log().Contains(engine::LogLevel::Error, GetParam().logged));
    EXPECT_TRUE(Banner().ActiveInHierarchy());
    // The old picture is still in the image but must not be visible, or it would stand in for an
    // entry whose own picture failed.
    EXPECT_FALSE(Revealed());
    EXPECT_TRUE(BannerImage().Sprite == before);
    EXPECT_FALSE(Banner().Get<engine::Button>()->Interactable);
    // This comes out false for every case in the table: five files are removed and the sixth was
    // never there. The log check on the next line tells the two apart.
    EXPECT_EQ(std::filesystem::exists(game.DataFolder() / "garden.png"), GetParam().bytes && !GetParam().removed);
    EXPECT_EQ(game.Log().Contains(engine::LogLevel::Info, "the banner garden.png is removed"), GetParam().removed);
}

// The oversized file begins with a good 800 x 200 header, so only its length can be at fault: 4
// MiB of zeros plus the header is just over the limit. The 60000 x 60000 one is the reverse, a
// small file refused for the size it claims.
INSTANTIATE_TEST_SUITE_P(ShowSelfAds, BadBanner,
                         ::testing::Values(BadPicture{"garbage", std::string("<html>not a picture</html>"),
                                                      "is not a PNG or JPEG picture", true},
                                           BadPicture{"empty", std::string(), "is not a PNG or JPEG picture", true},
                                           BadPicture{"a PNG of no size", PngHeader(0, 200),
                                                      "is not a PNG or JPEG picture (its header names no size)", true},
                                           BadPicture{"a bomb saved by an older version", PngHeader(60000, 60000),
                                                      "claims 60000 x 60000 pixels; it is not decoded", true},
                                           BadPicture{"a file over 4 MiB",
                                                      PngHeader(800, 200) + std::string(4 << 20, '\0'),
                                                      "is larger than 4 MiB; it is not decoded", true},
                                           BadPicture{"missing", std::nullopt, "cannot be read", false}),
                         NamedByWhat());

// What the game cannot read (here a folder of that name, with the player's notes in it) says
// nothing about a picture: nothing is removed.
TEST_F(BannerTest, ABannerThatCannotBeReadIsNotRemoved)
{
    PlayWith({{"garden.png", Garden}});
    std::filesystem::remove(game.DataFolder() / "garden.png");
    std::filesystem::create_directory(game.DataFolder() / "garden.png");
    // The file inside shows whether the folder was touched: its content must still be readable
    // after the failed load.
    Save("garden.png/notes.txt", "keep me");
    ActivateBanner();
    SettleBanner();
    EXPECT_TRUE(game.Log().Contains(engine::LogLevel::Error, "the banner garden.png cannot be read"));
    EXPECT_EQ(ReadFile(game.DataFolder() / "garden.png" / "notes.txt"), "keep me");
}

// ---- off the main thread ---------------------------------------------------------------------

// A decoder that holds every decode until the test lets it go, and notes the thread it ran on.
class GatedDecoder : public engine::ImageDecoder {
public:
    // Reports the call first and then blocks, so WaitForCall returns while the decode is still
    // held. The wait gives up the mutex, which lets Open and Thread take it meanwhile. Once opened
    // the gate stays open, and later decodes pass straight through.
    engine::DecodedPicture Decode(std::span<const uint8_t> bytes, const engine::PictureLimits& limits) override
    {
        {
            std::unique_lock lock(mutex);
            ++calls;
            thread = std::this_thread::get_id();
            changed.notify_all();
            // The limit lets a worker go on after 20 s even if nobody opens the gate, so a failing
            // test cannot hang.
            changed.wait_for(lock, std::chrono::seconds(20), [&] { return open; });
        }
        // Outside the locked block, so the real decode does not hold up the test's calls.
        return inner.Decode(bytes, limits);
    }
    bool WaitForCall()
    {
        // Returns at once if a decode has already begun, and false after 20 s without one. The
        // count is never reset, so this only tells that a first call came.
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(20), [&] { return calls > 0; });
    }
    void Open()
    {
        // The flag changes under the mutex; otherwise a worker between its check and its sleep
        // could miss the notification.
        std::lock_guard lock(mutex);
        open = true;
        changed.notify_all();
    }
    std::thread::id Thread()
    {
        std::lock_guard lock(mutex);
        return thread;
    }

private:
    engine::HeaderImageDecoder inner;
    std::mutex mutex;
    std::condition_variable changed;
    int calls = 0;
    bool open = false;
    std::thread::id thread;
};

class SlowBanner : public BannerTest {
protected:
    SlowBanner()
    {
        auto owned = std::make_unique<GatedDecoder>();
        // The pointer is taken before the move, since the platform owns the decoder from then on.
        // The game belongs to a base fixture, so it outlives the destructor below, which still
        // uses the pointer.
        decoder = owned.get();
        game.Platform().UseImageDecoder(std::move(owned));
    }
    ~SlowBanner() override { decoder->Open(); }  // never leave a worker waiting at teardown
    GatedDecoder* decoder = nullptr;
};

TEST_F(SlowBanner, IsDecodedOnAWorkerWhileFramesGoOnAndShownWhenItComesBack)
{
    PlayWith({{"garden.png", Garden}});
    ActivateBanner();
    // Without this wait the second of frames could pass before the decode had begun, and would
    // prove nothing.
    ASSERT_TRUE(decoder->WaitForCall());
    EXPECT_NE(decoder->Thread(), std::this_thread::get_id()) << "not on the main thread";
    game.StepSeconds(1.0);  // the game runs on while the decode is held
    EXPECT_TRUE(Banner().ActiveInHierarchy());
    EXPECT_FALSE(Revealed());
    EXPECT_FALSE(Banner().Get<engine::Button>()->Interactable);

    // The gate opens before SettleBanner, because the result it waits for cannot come while the
    // decode is held.
    decoder->Open();
    SettleBanner();
    game.StepSeconds(0.2);
    EXPECT_TRUE(Shown());
    EXPECT_TRUE(Banner().Get<engine::Button>()->Interactable);
}

TEST_F(SlowBanner, AResultThatComesBackAfterTheBannerLeftTheScreenIsDropped)
{
    PlayWith({{"garden.png", Garden}});
    ActivateBanner();
    ASSERT_TRUE(decoder->WaitForCall());
    // The decode is still held here, so the result is sure to arrive after the node was hidden.
    Banner().SetActive(false);  // the next level was laid out meanwhile
    decoder->Open();
    SettleBanner();
    EXPECT_FALSE(BannerImage().Enabled) << "no picture put on a banner that is not shown";
    // The reveal must not be started either, even though the decode itself succeeded.
    EXPECT_FALSE(Banner().GetAnimator()->GetBool("IsShowSelfAd"));
}

TEST_F(SlowBanner, AResultThatComesBackAfterTheBannerIsGoneIsDropped)
{
    PlayWith({{"garden.png", Garden}});
    ActivateBanner();
    ASSERT_TRUE(decoder->WaitForCall());
    Banner().Destroy();
    // The frame has to end before the gate opens; otherwise the result might still find the banner
    // alive.
    game.Step();  // freed at the end of this frame
    decoder->Open();
    // There is no banner left to settle, so the loop gives the worker at least 100 ms of real time
    // and the queue 50 frames to deliver the result.
    for (int i = 0; i < 50; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        game.Step();  // the posted result finds no banner (the sanitiser watches for the rest)
    }
    EXPECT_EQ(game.Find("SceneGamePlay/SelfAd"), nullptr);
}

// ---- the store link --------------------------------------------------------------------------

TEST_F(BannerTest, TheStoreLinkIsThePrefixAndThePackageNameExactly)
{
    // Capitals, an underscore and a digit must reach the link unchanged, although case is ignored
    // when an entry is compared with this game.
    PlayWith({{"odd.png", "org.Example.Odd_Name2"}});
    ActivateBanner();
    game.StepSeconds(0.2);
    // Called directly rather than tapped: the link depends on the pick alone, and the picture may
    // not be in place yet.
    BannerBehaviour().OpenPromotionGamePage();
    EXPECT_THAT(Opened(), ElementsAre("market://details?id=org.Example.Odd_Name2"));
}

TEST_F(BannerTest, WithNothingPickedATapOpensNothing)
{
    Launch();
    OpenGameplay();
    // Two states without an item are tried, before any activation and after one that found no
    // list; the call must cope with both.
    BannerBehaviour().OpenPromotionGamePage();  // never activated
    ActivateBanner();                           // no list: nothing picked
    BannerBehaviour().OpenPromotionGamePage();
    EXPECT_THAT(Opened(), IsEmpty());
}

}  // namespace
}  // namespace velkaro::testing
