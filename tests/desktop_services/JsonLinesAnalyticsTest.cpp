// The analytics file on disk: every line parses back to exactly the event that was sent, the
// files never pass their cap, nothing accepted is lost at shutdown, and a blocked disk never
// holds up the sender.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "platform/desktop/services/JsonLinesAnalytics.h"
#include "platform/headless/ManualClock.h"

namespace desktoptest {
namespace {

using namespace engine;
namespace fs = std::filesystem;
using nlohmann::json;

struct Written {
    std::string Time;
    AnalyticsEvent Event;
};

// One line back into the event it came from; fails the test on anything malformed.
std::optional<Written> ParseLine(const std::string& line)
{
    const json j = json::parse(line, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        ADD_FAILURE() << "not a JSON object: " << line;
        return std::nullopt;
    }
    Written w{j.at("time").get<std::string>(), {j.at("name").get<std::string>(), {}}};
    for (const json& p : j.at("parameters")) {
        const std::string type = p.at("type").get<std::string>();
        const json& v = p.at("value");
        AnalyticsValue value;
        if (type == "integer" && v.is_number_integer())
            value = v.get<int>();
        else if (type == "boolean" && v.is_boolean())
            value = v.get<bool>();
        else if (type == "string" && v.is_string())
            value = v.get<std::string>();
        else
            ADD_FAILURE() << "parameter type " << type << " does not match its value " << v.dump();
        w.Event.Parameters.push_back({p.at("key").get<std::string>(), value});
    }
    return w;
}

std::vector<std::string> Lines(const fs::path& file)
{
    std::vector<std::string> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

std::vector<Written> Events(const fs::path& file)
{
    std::vector<Written> out;
    for (const auto& line : Lines(file))
        if (auto w = ParseLine(line)) out.push_back(*w);
    return out;
}

class AnalyticsFile : public TempFolderTest {
protected:
    AnalyticsFile() { clock.SetWall(*LocalDateTime::FromCivil(2026, 3, 5, 14, 7, 9, 250000)); }
    fs::path File() const { return JsonLinesAnalytics::EventsFile(folder); }
    fs::path Older() const { return fs::path(File()) += ".1"; }
    ManualClock clock;
};

TEST_F(AnalyticsFile, EachLineParsesBackToExactlyTheEventSentWithItsTime)
{
    const AnalyticsParameters levelExtras{{"level", 12},      {"timeTaken", 47},     {"hintsUsed", 1},
                                          {"revealsUsed", 2}, {"autoSolved", false}, {"skipped", false},
                                          {"totalCoins", 41}, {"level_index", 99}};  // not repeated
    const AnalyticsParameters odd{{"quote\"and\\slash", std::string("line one\nline two\t\"quoted\"")},
                                  {"unicode", std::string("Zoë visits the café ☕")},
                                  {"empty", std::string()},
                                  {"min", INT_MIN},
                                  {"max", INT_MAX},
                                  {"yes", true}};
    const std::vector<AnalyticsEvent> expected = {
        {"screen_visit", {{"screen_name", std::string("shop")}}},
        {"level_complete",
         {{"level_index", 12},
          {"level", 12},
          {"timeTaken", 47},
          {"hintsUsed", 1},
          {"revealsUsed", 2},
          {"autoSolved", false},
          {"skipped", false},
          {"totalCoins", 41}}},
        {"rewardAdAwarded2", {{"totalCoins", 38}, {"type", std::string("hint")}}},
        {"odd values", odd},
        {"no parameters", {}},
    };
    {
        JsonLinesAnalytics analytics(folder, clock);
        EXPECT_EQ(analytics.SendScreenVisit("shop"), JsonLinesAnalytics::Accepted);
        EXPECT_EQ(analytics.SendLevelComplete(12, levelExtras), JsonLinesAnalytics::Accepted);
        clock.Advance(1.5);
        EXPECT_EQ(analytics.SendCustomEvent("rewardAdAwarded2", expected[2].Parameters), JsonLinesAnalytics::Accepted);
        EXPECT_EQ(analytics.SendCustomEvent("odd values", odd), JsonLinesAnalytics::Accepted);
        EXPECT_EQ(analytics.SendCustomEvent("no parameters", {}), JsonLinesAnalytics::Accepted);
        analytics.Flush();

        const auto written = Events(File());
        ASSERT_EQ(written.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE(expected[i].Name);
            EXPECT_EQ(written[i].Event.Name, expected[i].Name);
            EXPECT_EQ(written[i].Event.Parameters, expected[i].Parameters);
        }
        EXPECT_EQ(written[0].Time, "2026-03-05T14:07:09.250");
        EXPECT_EQ(written[2].Time, "2026-03-05T14:07:10.750");
    }
    EXPECT_EQ(Lines(File()).size(), expected.size());  // one line each, newlines in values escaped
}

TEST_F(AnalyticsFile, TextThatIsNotUtf8IsWrittenWithReplacementsNotLost)
{
    JsonLinesAnalytics analytics(folder, clock);
    analytics.SendCustomEvent("bad\xff", {{"type", std::string("co\xc3ins")}});
    analytics.SendCustomEvent("after", {});
    analytics.Flush();
    const auto written = Events(File());
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0].Event.Name, "bad\uFFFD");
    EXPECT_EQ(written[0].Event.Parameters, (AnalyticsParameters{{"type", std::string("co\uFFFDins")}}));
    EXPECT_EQ(written[1].Event.Name, "after");
}

TEST_F(AnalyticsFile, EmptyNamesAreRefusedAndNothingIsWritten)
{
    JsonLinesAnalytics analytics(folder, clock);
    EXPECT_THROW(analytics.SendCustomEvent("", {{"a", 1}}), std::invalid_argument);
    EXPECT_THROW(analytics.SendScreenVisit(""), std::invalid_argument);
    analytics.Flush();
    EXPECT_FALSE(fs::exists(File()));
}

TEST_F(AnalyticsFile, RotationKeepsBothFilesUnderTheCapAndTheNewestEventsInOrder)
{
    constexpr size_t cap = 2048;
    constexpr int sent = 300;
    {
        JsonLinesAnalytics analytics(folder, clock, cap);
        for (int i = 0; i < sent / 2; ++i)
            analytics.SendCustomEvent("tick", {{"n", i}, {"pad", std::string(i % 40, 'x')}});
    }
    {
        // A second run appends to the same file and counts what is already there.
        JsonLinesAnalytics analytics(folder, clock, cap);
        for (int i = sent / 2; i < sent; ++i)
            analytics.SendCustomEvent("tick", {{"n", i}, {"pad", std::string(i % 40, 'x')}});
    }
    ASSERT_TRUE(fs::exists(Older()));
    EXPECT_LE(fs::file_size(File()), cap);
    EXPECT_LE(fs::file_size(Older()), cap);
    EXPECT_FALSE(fs::exists(fs::path(File()) += ".2"));

    // What is kept is an unbroken run of the latest events: older file first, then the current.
    std::vector<Written> kept = Events(Older());
    for (auto& w : Events(File())) kept.push_back(w);
    ASSERT_FALSE(kept.empty());
    for (size_t i = 0; i < kept.size(); ++i)
        EXPECT_EQ(std::get<int>(kept[i].Event.Parameters[0].Value), sent - int(kept.size()) + int(i));
}

TEST_F(AnalyticsFile, AnEventLargerThanTheCapIsDroppedAndTheNextOneStillWritten)
{
    JsonLinesAnalytics analytics(folder, clock, 512);
    analytics.SendCustomEvent("huge", {{"blob", std::string(4000, 'a')}});
    analytics.SendCustomEvent("small", {{"n", 1}});
    analytics.Flush();
    const auto written = Events(File());
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].Event.Name, "small");
    EXPECT_TRUE(log->Contains(LogLevel::Error, "larger than the file cap"));
    EXPECT_LE(fs::file_size(File()), 512u);
}

TEST_F(AnalyticsFile, DestructionWritesEveryAcceptedEvent)
{
    {
        JsonLinesAnalytics analytics(folder, clock);
        for (int i = 0; i < 500; ++i) analytics.SendCustomEvent("e", {{"n", i}});
    }  // no Flush: the destructor must drain the queue
    const auto written = Events(File());
    ASSERT_EQ(written.size(), 500u);
    EXPECT_EQ(std::get<int>(written.back().Event.Parameters[0].Value), 499);
}

TEST_F(AnalyticsFile, AFolderThatCannotBeWrittenIsLoggedOnceAndNeverFailsTheSender)
{
    std::ofstream(folder / "analytics") << "a file where the folder should be";
    JsonLinesAnalytics analytics(folder, clock);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(analytics.SendCustomEvent("e", {{"n", i}}), JsonLinesAnalytics::Accepted);
    analytics.Flush();
    EXPECT_EQ(log->Count(LogLevel::Error, "Analytics: cannot open"), 1);
}

// The file is a FIFO with no reader, so the writer thread blocks in open() the way it would
// on a stalled disk. Every send must still return at once; a sender that waited for the disk
// would hang this test.
TEST_F(AnalyticsFile, ABlockedDiskNeverHoldsUpTheSenderAndTheBacklogIsBounded)
{
    fs::create_directories(File().parent_path());
    ASSERT_EQ(::mkfifo(File().c_str(), 0600), 0);
    // The writer takes at most one backlog's worth before it blocks, and the queue holds at most
    // one more: of three backlogs' worth, at least one must be refused.
    const int backlog = int(JsonLinesAnalytics::MaxBacklog);
    const int total = 3 * backlog;
    int accepted = 0, dropped = 0;
    std::optional<JsonLinesAnalytics> analytics;
    analytics.emplace(folder, clock, 16u << 20);
    for (int i = 0; i < total; ++i)
        (analytics->SendCustomEvent("e", {{"n", i}}) == JsonLinesAnalytics::Accepted ? accepted : dropped)++;
    EXPECT_GE(dropped, backlog);
    EXPECT_GE(accepted, backlog);

    // Now read what the writer has been waiting to write: exactly the accepted events.
    const int reader = ::open(File().c_str(), O_RDONLY);
    ASSERT_GE(reader, 0);
    std::string data;
    int lines = 0;
    char buf[65536];
    while (lines < accepted) {
        const ssize_t n = ::read(reader, buf, sizeof buf);
        if (n <= 0) break;
        for (ssize_t k = 0; k < n; ++k) lines += buf[k] == '\n';
        data.append(buf, static_cast<size_t>(n));
    }
    analytics->Flush();
    analytics.reset();  // closes the writing end while the reader is still there
    ::close(reader);

    EXPECT_EQ(lines, accepted);
    const auto first = ParseLine(data.substr(0, data.find('\n')));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Event.Parameters, (AnalyticsParameters{{"n", 0}}));
    EXPECT_TRUE(log->Contains(LogLevel::Error, "events dropped"));
}

}  // namespace
}  // namespace desktoptest
