// Banners that break the decoder, decoded as the desktop decodes them: in a promotion helper
// process (this program started again, with the decoder of HelperMain.cpp, which the bytes can
// tell to loop for ever, take memory without end, crash, refuse or lie about the size). Whatever
// the bytes do, it ends in the helper: at the fetch such a banner is never kept (the fetch counts
// as failed, and the next one asks for it again); a kept banner that breaks the decoder later is
// removed, so that the next due fetch fetches it again; and a quit never waits for a decode.
#include <gmock/gmock.h>

#include "PromoFixture.h"
#include "desktop_services/MisbehavingDecoder.h"

namespace velkaro::testing {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool AddressSpaceLimited = false;  // the sanitizers' shadow memory leaves it out
#else
constexpr bool AddressSpaceLimited = true;
#endif

struct Fault {
    const char* what;
    std::string_view marker;
    const char* logged;
    friend void PrintTo(const Fault& f, std::ostream* os) { *os << f.what; }
};

const Fault Faults[] = {
    {"a decoder that loops for ever", desktoptest::LoopMarker, "kept the decoder busy past 5 s; it was stopped"},
    {"a decoder that takes memory without end", desktoptest::BalloonMarker, "ran out of memory after"},
    // A sanitizer's own handler ends a crash its way (a signal of its own, or an exit code).
    {"a decoder that crashes", desktoptest::CrashMarker, "broke the decoder: it "},
    {"a damaged picture", desktoptest::RefuseMarker, "is damaged"},
    {"a decoder that gives more pixels than the header", desktoptest::OversizeMarker,
     "decoded to a size it did not claim"},
};

std::string Breaking(const Fault& fault)
{
    return PngHeader(800, 200) + std::string(fault.marker);
}

class HostileBanner : public PromoTest, public ::testing::WithParamInterface<Fault> {
protected:
    HostileBanner() { helperDecodeSeconds = engine::HelperImageDecoder::DecodeSeconds; }
    void SetUp() override
    {
        if (GetParam().marker == desktoptest::BalloonMarker && !AddressSpaceLimited)
            GTEST_SKIP() << "no address-space limit under a sanitizer: the helper would take the machine's memory";
    }
};

TEST_P(HostileBanner, IsNeverKeptAtTheFetchAndTheNextFetchAsksForItAgain)
{
    server.Put("ads.json", Index({{"garden.png", Garden}}));
    server.Put("garden.png", Breaking(GetParam()));
    Launch();
    FinishFetch(2);
    EXPECT_EQ(game.Settings().GetInt("failedCount", 0), 1);
    EXPECT_FALSE(game.Settings().HasKey("isSelfReady"));
    EXPECT_TRUE(game.Log().Contains(engine::LogLevel::Info, "the banner garden.png is refused: it"));
    EXPECT_TRUE(game.Log().Contains(engine::LogLevel::Info, GetParam().logged));
    EXPECT_THAT(FilesIn(game.DataFolder()), Not(Contains(HasSubstr("garden.png")))) << "nor a staging file of it";

    server.Put("garden.png", PngHeader(800, 200));
    Restart();
    FinishFetch(2 + 2);
    EXPECT_EQ(ReadFile(game.DataFolder() / "garden.png"), PngHeader(800, 200));
    EXPECT_EQ(game.Settings().GetInt("isSelfReady", 0), 1);
}

// Saved by a fetch before the trial decode existed, or changed since: the banner finds out.
TEST_P(HostileBanner, KeptAndBreakingTheDecoderLaterIsRemovedAndFetchedAgainAtTheNextDueFetch)
{
    SavedFetch({{"garden.png", Garden}});
    Save("garden.png", Breaking(GetParam()));
    Launch();
    OpenGameplay();
    ActivateBanner();
    SettleBanner();
    game.StepSeconds(0.2);
    EXPECT_TRUE(game.Log().Contains(engine::LogLevel::Error, GetParam().logged));
    EXPECT_TRUE(game.Log().Contains(engine::LogLevel::Info, "the banner garden.png is removed"));
    EXPECT_FALSE(std::filesystem::exists(game.DataFolder() / "garden.png"));
    EXPECT_TRUE(Banner().ActiveInHierarchy()) << "as any picture that fails: the node stays, unrevealed";
    EXPECT_FALSE(Revealed());

    Publish({{"garden.png", Garden}});
    Store("ticks", std::to_string(LaunchTicks - 345601));  // the next fetch is due
    Restart();
    FinishFetch(2);
    EXPECT_THAT(server.Requests(), Contains("garden.png"));
    OpenGameplay();
    ActivateBanner();
    SettleBanner();
    game.StepSeconds(0.2);
    EXPECT_TRUE(Revealed());
    ASSERT_TRUE(BannerImage().Sprite.Pixels);
    EXPECT_EQ(BannerImage().Sprite.Pixels->Width, 800) << "decoded in a helper and handed back";
    EXPECT_EQ(BannerImage().Sprite.Pixels->Pixels.size(), 800u * 200u * 4u);
}

INSTANTIATE_TEST_SUITE_P(ShowSelfAds, HostileBanner, ::testing::ValuesIn(Faults), NamedByWhat());

// The engine cancels the decoders as it ends its run, so the worker waiting on a helper that
// would decode for ten minutes returns at once (without that, this test outlives its time-out). A
// cancelled decode says nothing about the picture: the banner stays.
TEST_F(PromoTest, AQuitDoesNotWaitForADecodeThatNeverEnds)
{
    helperDecodeSeconds = 600;
    SavedFetch({{"garden.png", Garden}});
    Save("garden.png", PngHeader(800, 200) + std::string(desktoptest::LoopMarker));
    Launch();
    OpenGameplay();
    ActivateBanner();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (helperDecoder->Running() == 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_EQ(helperDecoder->Running(), 1) << "the decode never started";

    Restart();
    EXPECT_TRUE(std::filesystem::exists(game.DataFolder() / "garden.png"));
    EXPECT_FALSE(game.Log().Contains(engine::LogLevel::Info, "is removed"));
}

}  // namespace
}  // namespace velkaro::testing
