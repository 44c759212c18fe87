// The fetch on a platform that answers later, as the browser does: an HTTP client whose GETs
// complete from the main-thread queue (the chain then takes its steps in frames, one at a time,
// and ends as it does on the desktop), and a data folder that is kept only some time after the
// fetch (the outcome waits for it, so nothing stored claims files a reload would not find).
#include <gmock/gmock.h>

#include <exception>
#include <mutex>
#include <thread>

#include "PromoFixture.h"
#include "platform/Text.h"

namespace velkaro::testing {
namespace {

using ::testing::ElementsAre;

// Makes each GET at once, wherever it is asked for, and hands its outcome to the main-thread
// queue instead of returning it: a client that cannot block, as the browser's.
class LaterHttp : public engine::HttpClient {
public:
    LaterHttp(std::shared_ptr<engine::HttpClient> real, engine::MainThreadQueue& queue)
        : theReal(std::move(real)), theQueue(queue)
    {
    }
    void GetToFile(const std::string& url, const std::filesystem::path&, int64_t) override
    {
        throw engine::HttpError(engine::Concat("GET ", url, ": this client answers only later"));
    }
    void Get(const std::string& url, const std::filesystem::path& destination, int64_t maxBytes, Done done) override
    {
        std::exception_ptr failure;
        try {
            theReal->GetToFile(url, destination, maxBytes);
        } catch (...) {
            failure = std::current_exception();
        }
        {
            std::lock_guard lock(mutex);
            askedOn.push_back(std::this_thread::get_id());
        }
        theQueue.Post([done = std::move(done), failure] { done(failure); });
    }
    std::vector<std::thread::id> AskedOn() const
    {
        std::lock_guard lock(mutex);
        return askedOn;
    }

private:
    std::shared_ptr<engine::HttpClient> theReal;
    engine::MainThreadQueue& theQueue;
    mutable std::mutex mutex;
    std::vector<std::thread::id> askedOn;  // the thread each GET was asked for on
};

class LaterTest : public PromoTest {
protected:
    // As PromoTest::Launch, with the HTTP client that answers later.
    void LaunchAnsweringLater()
    {
        Store("currentLevel", 1);
        Store("selectedLanguage", Globals::LangAmerican);
        game.Settings().Save();
        game.Launch();
        Connect();
        later = std::make_shared<LaterHttp>(http, game.Engine().MainThread());
        game.Platform().OfflineHttp().Use(later);
        game.Step();
    }
    // Frames, a little real time apart, until the chain has raised a flag; then a second of
    // frames for the main thread to take the outcome over. The GETs each frame asked for.
    std::vector<size_t> RunFetch()
    {
        const auto onMain = [this] {
            const auto threads = later->AskedOn();
            return static_cast<size_t>(std::count(threads.begin(), threads.end(), std::this_thread::get_id()));
        };
        std::vector<size_t> perFrame;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        size_t before = onMain();
        while (!SelfAds::FetchEnded() && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            game.Step();
            const size_t now = onMain();
            perFrame.push_back(now - before);
            before = now;
        }
        EXPECT_TRUE(SelfAds::FetchEnded()) << "the chain never ended";
        game.StepSeconds(1.0);
        return perFrame;
    }
    static bool NoDownloadLeft(const std::vector<std::string>& files)
    {
        return std::none_of(files.begin(), files.end(),
                            [](const std::string& f) { return SelfAds::IsLeftoverDownload(f); });
    }

    std::shared_ptr<LaterHttp> later;
};

TEST_F(LaterTest, WithAClientThatAnswersLaterTheChainTakesOneStepAFrameAndEndsAsOnTheDesktop)
{
    Publish({{"garden.png", Garden}, {"tiles.jpg", Tiles}});
    server.Put("tiles.jpg", JpegHeader(800, 200) + "a JPEG the server really has");
    LaunchAnsweringLater();
    const std::vector<size_t> perFrame = RunFetch();

    for (size_t requests : perFrame) EXPECT_LE(requests, 1u) << "a step waits for the frame after the one before";
    EXPECT_THAT(server.Requests(), ElementsAre("ads.json", "garden.png", "tiles.jpg"));
    const std::vector<std::thread::id> threads = later->AskedOn();
    ASSERT_EQ(threads.size(), 3u);
    EXPECT_NE(threads[0], std::this_thread::get_id()) << "the chain starts on the worker";
    EXPECT_EQ(threads[1], std::this_thread::get_id()) << "and goes on from the main-thread queue";
    EXPECT_EQ(threads[2], std::this_thread::get_id());

    EXPECT_EQ(ReadFile(game.DataFolder() / "tiles.jpg"), JpegHeader(800, 200) + "a JPEG the server really has");
    EXPECT_EQ(game.Settings().GetInt("isSelfReady", 0), 1);
    EXPECT_NE(game.Settings().GetString("ticks", "0"), "0");
    EXPECT_EQ(game.Settings().GetInt("failedCount", 0), 0);
    EXPECT_TRUE(SelfAds::IsAvailable());
    EXPECT_EQ(SelfAds::CurrentItems(), (std::vector<SelfAdItem>{{"garden.png", Garden, ""}, {"tiles.jpg", Tiles, ""}}));
    EXPECT_TRUE(NoDownloadLeft(FilesIn(game.DataFolder())));
}

struct LaterFailure {
    const char* what;
    std::string index;
    std::string banner;  // garden.png on the server
    bool offline;
    std::vector<std::string> asked;
    bool indexKept;
    friend void PrintTo(const LaterFailure& f, std::ostream* os) { *os << f.what; }
};

class LaterFailures : public LaterTest, public ::testing::WithParamInterface<LaterFailure> {};

TEST_P(LaterFailures, EndTheChainAtOnceAndCountOneFailure)
{
    ClosedPort nowhere;
    if (GetParam().offline) baseUrl = nowhere.BaseUrl();
    server.Put("ads.json", GetParam().index);
    server.Put("garden.png", GetParam().banner);
    server.Put("tiles.png", PngHeader(800, 200));
    LaunchAnsweringLater();
    RunFetch();
    EXPECT_EQ(server.Requests(), GetParam().asked);
    EXPECT_EQ(game.Settings().GetInt("failedCount", 0), 1);
    EXPECT_FALSE(game.Settings().HasKey("isSelfReady"));
    EXPECT_EQ(game.Settings().GetString("ticks", "0"), "0");
    EXPECT_TRUE(game.Log().Contains(engine::LogLevel::Info, "Cross-promotion: the fetch failed"));
    const std::vector<std::string> files = FilesIn(game.DataFolder());
    EXPECT_EQ(std::count(files.begin(), files.end(), "ads.json"), GetParam().indexKept ? 1 : 0);
    EXPECT_THAT(files, ::testing::Not(::testing::Contains("garden.png")));
    EXPECT_TRUE(NoDownloadLeft(files));
}

const std::string TwoApps = Index({{"garden.png", Garden}, {"tiles.png", Tiles}});

INSTANTIATE_TEST_SUITE_P(
    SelfAds, LaterFailures,
    ::testing::Values(
        LaterFailure{"offline", TwoApps, PngHeader(800, 200), true, {}, false},
        LaterFailure{"an index that does not parse", "<html>gateway</html>", "", false, {"ads.json"}, false},
        LaterFailure{
            "a banner that is not a picture", TwoApps, "<html>Log in</html>", false, {"ads.json", "garden.png"}, true},
        LaterFailure{"a banner claiming 60000 x 60000",
                     TwoApps,
                     PngHeader(60000, 60000),
                     false,
                     {"ads.json", "garden.png"},
                     true}),
    NamedByWhat());

// ---- a data folder kept later ------------------------------------------------------------------

struct Keep {
    const char* what;
    bool completes;  // the fetch itself
    bool kept;       // what the platform answers
    friend void PrintTo(const Keep& k, std::ostream* os) { *os << k.what; }
};

class KeptLater : public PromoTest, public ::testing::WithParamInterface<Keep> {};

TEST_P(KeptLater, TheOutcomeIsStoredOnlyOnceThePlatformHasAnsweredTheKeep)
{
    game.Platform().HoldKeeps(true);
    if (GetParam().completes)
        Publish({{"garden.png", Garden}});
    else
        server.Put("ads.json", "", 503);
    Launch();
    ASSERT_TRUE(http->WaitForCalls(GetParam().completes ? 2 : 1));
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (game.Platform().HeldKeeps() == 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_EQ(game.Platform().HeldKeeps(), 1u) << "the chain asks to keep the folder once, at its end";

    game.StepSeconds(2.5);
    EXPECT_FALSE(SelfAds::FetchEnded()) << "no flag before the files are kept";
    EXPECT_FALSE(game.Settings().HasKey("isSelfReady"));
    EXPECT_FALSE(game.Settings().HasKey("failedCount"));

    game.Platform().AnswerKeeps(GetParam().kept);
    EXPECT_TRUE(SelfAds::FetchEnded());
    game.StepSeconds(1.0);
    EXPECT_EQ(game.Settings().GetInt("isSelfReady", 0), GetParam().completes ? 1 : 0);
    EXPECT_EQ(game.Settings().GetInt("failedCount", 0), GetParam().completes ? 0 : 1);
    EXPECT_EQ(SelfAds::IsAvailable(), GetParam().completes) << "this run serves what it fetched, kept or not";
    EXPECT_EQ(game.Log().Contains(engine::LogLevel::Info, "the saved files could not be kept for the next run"),
              !GetParam().kept);
}

INSTANTIATE_TEST_SUITE_P(SelfAds, KeptLater,
                         ::testing::Values(Keep{"a completed fetch, kept", true, true},
                                           Keep{"a completed fetch the platform could not keep", true, false},
                                           Keep{"a failed fetch, kept", false, true}),
                         NamedByWhat());

}  // namespace
}  // namespace velkaro::testing
