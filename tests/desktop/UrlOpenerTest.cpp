/*
 * Runs XdgUrlOpener with a small shell script standing in for the desktop's opener. The script
 * appends its argument count and arguments to a file in a scratch folder and fails for one chosen
 * address, so a test can read back what was started and how it ended. Tests that start a program
 * poll until none is running before they read that record, the captured log or the callback's
 * answers.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/Log.h"
#include "platform/desktop/sdl/XdgUrlOpener.h"
#include "platform/policy/UrlMapping.h"

namespace {

const std::string Store(engine::StoreWebPage);

// ---- the opener: a stand-in program records the arguments it was started with -----------------

class XdgUrlOpenerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps two runs at the same time out of each other's folder.
        dir = std::filesystem::temp_directory_path() / ("velkaro-opener-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        script = dir / "opener.sh";
        // One argument x is recorded as "1|x|". The last line sets the exit status: 1 for the
        // /fail address, 0 for others.
        std::ofstream(script) << "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" >> '" << (dir / "calls").string() << "'\n"
                              << "[ \"$1\" != \"https://example.org/fail\" ]\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        engine::Log::AddSink(log);
        engine::Log::SetStandardErrorEnabled(false);
    }
    void TearDown() override
    {
        // The log is shared by the whole program, so the sink and the standard error setting are
        // put back for later tests.
        engine::Log::RemoveSink(log);
        engine::Log::SetStandardErrorEnabled(true);
        std::filesystem::remove_all(dir);
    }
    void WaitForOpeners(engine::XdgUrlOpener& opener)
    {
        // At most 500 waits of 10 ms, about five seconds, so a stuck opener fails the test instead
        // of hanging it.
        for (int i = 0; i < 500 && opener.Running() > 0; ++i) {
            opener.Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_EQ(opener.Running(), 0u);
    }
    std::string Calls()
    {
        std::ifstream in(dir / "calls");
        // A file that was never created reads as an empty string, which is how a test sees that
        // nothing was started.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::filesystem::path dir, script;
    std::shared_ptr<engine::CapturingLogSink> log = std::make_shared<engine::CapturingLogSink>();
};

TEST_F(XdgUrlOpenerTest, StartsTheOpenerWithTheMappedAddressAsItsOnlyArgument)
{
    engine::XdgUrlOpener opener(script.string());
    // One at a time: two openers running together may write their records in either order.
    opener.Open("market://details?id=com.ostrandel.anagram");
    WaitForOpeners(opener);
    opener.Open("https://example.org/a;$(touch${IFS}pwned)|b&c");  // no shell: one literal argument
    WaitForOpeners(opener);
    // The script writes no newline, so the two records run together, each beginning with its count
    // of 1.
    EXPECT_EQ(Calls(), "1|" + Store + "com.ostrandel.anagram|1|https://example.org/a;$(touch${IFS}pwned)|b&c|");
    EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));
    EXPECT_FALSE(log->Contains(engine::LogLevel::Error, ""));
}

TEST_F(XdgUrlOpenerTest, RefusedAddressesStartNothingAndAreLogged)
{
    engine::XdgUrlOpener opener(script.string());
    opener.Open("market://details?id=com.example app");
    opener.Open("file:///etc/passwd");
    EXPECT_EQ(opener.Running(), 0u);
    EXPECT_EQ(Calls(), "");
    EXPECT_EQ(log->Count(engine::LogLevel::Error, "Refused to open"), 2);
}

TEST_F(XdgUrlOpenerTest, AnOpenerThatFailsOrIsMissingIsLogged)
{
    engine::XdgUrlOpener failing(script.string());
    failing.Open("https://example.org/fail");
    WaitForOpeners(failing);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "Could not open https://example.org/fail"));

    // The next expected message is a prefix of the one just logged, so without clearing, the old
    // line would satisfy it.
    log->Clear();
    engine::XdgUrlOpener missing((dir / "no-such-opener").string());
    missing.Open("https://example.org/");
    WaitForOpeners(missing);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "Could not open https://example.org/"));
}

// The caller hears once whether the address opened: true only when the opener exited with 0,
// and not before the opener has been reaped by Poll; false at once for a refusal or a program
// that cannot start.
TEST_F(XdgUrlOpenerTest, TellsItsCallerOnceWhetherTheAddressOpened)
{
    struct Case {
        const char* Url;
        bool MissingProgram;
        bool AnsweredAtOnce;
        bool Opened;
    } cases[] = {
        {"https://example.org/ok", false, false, true},
        {"https://example.org/fail", false, false, false},  // the opener exits 1
        {"https://example.org/ok", true, true, false},
        {"file:///etc/passwd", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Url) + (c.MissingProgram ? " (no opener)" : ""));
        engine::XdgUrlOpener opener(c.MissingProgram ? (dir / "no-such-opener").string() : script.string());
        std::vector<bool> answers;
        opener.Open(c.Url, [&](bool opened) { answers.push_back(opened); });
        // No Poll has run yet, so a started opener cannot have answered, while a refusal or a
        // missing program already has.
        EXPECT_EQ(answers.size(), c.AnsweredAtOnce ? 1u : 0u);
        WaitForOpeners(opener);
        // One more Poll after the end would bring out a second answer, which the comparison of the
        // whole list then catches.
        opener.Poll();
        EXPECT_EQ(answers, std::vector<bool>{c.Opened});
    }
}

}  // namespace
