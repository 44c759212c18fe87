// Helper processes as the game runs them (HelperProcesses: this test program started again, see
// HelperMain.cpp), and the sandbox each helper enters before it reads anything from outside: what
// a helper hands back, how one that loops, floods, crashes or will not start ends, cancelling, and
// what the kernel stops a sandboxed helper from doing (on this kernel: what it lacks is skipped,
// and said).
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <fstream>
#include <thread>

#include "TempFolder.h"
#include "platform/desktop/services/HelperProcess.h"
#include "platform/desktop/services/Sandbox.h"

namespace desktoptest {
namespace {

using namespace engine;
using Outcome = HelperProcesses::Outcome;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// Address and thread sanitizers reserve huge ranges of address space for their shadow memory,
// which a limit on address space would not leave room for. The tests of that limit read this
// constant to know what to expect.
constexpr bool ShadowMemory = true;
#else
constexpr bool ShadowMemory = false;
#endif

// A probe's job: `--sandbox-probe NETWORK HEADROOM_MIB WHAT [ARGUMENT]` (SandboxProbe.h).
HelperProcesses::Job Probe(std::vector<std::string> what, bool network = false, double seconds = 30)
{
    HelperProcesses::Job job;
    // The fixed arguments come first, in the order the probe expects; "64" is the headroom that
    // the allocation test measures against.
    job.Arguments = {"--sandbox-probe", network ? "1" : "0", "64"};
    job.Arguments.insert(job.Arguments.end(), what.begin(), what.end());
    // Ample for the one-line answers of most probes, and the cap that "flood" must overrun. The
    // echo test raises it for its longer answer.
    job.MaxOutputBytes = 4096;
    // Even a probe that hangs ends as timed out after this long, instead of blocking the test run.
    job.WallSeconds = seconds;
    return job;
}

std::string Answer(const HelperProcesses::Result& r)
{
    // Trailing newlines are dropped so that callers can compare with plain words such as "ok";
    // newlines inside the answer stay.
    std::string text(r.Output.begin(), r.Output.end());
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

// ---- running helpers -------------------------------------------------------------------------

TEST(HelperProcesses, HandInTheirInputAndBackTheirAnswerAndTheirLastWord)
{
    HelperProcesses helpers;
    // More than the 65,536 bytes a Linux pipe holds by default, so the input cannot all be left in
    // the pipe for the helper to read later.
    std::string input(300000, '\0');
    // The pattern repeats every 251 bytes (index 0 gives 0, 1 gives 7, 36 gives 252 % 251 = 1).
    // That length does not divide the usual buffer sizes, so a lost, doubled or swapped block
    // shows up in the comparison.
    for (size_t i = 0; i < input.size(); ++i) input[i] = static_cast<char>(i * 7 % 251);
    HelperProcesses::Job job = Probe({"echo"});
    // Built from a pointer and a length into `input`, which therefore has to stay unchanged until
    // `Run` returns.
    job.Input = {reinterpret_cast<const uint8_t*>(input.data()), input.size()};
    // The cap equals the answer's length exactly, so this also shows that an answer just reaching
    // the cap is accepted.
    job.MaxOutputBytes = input.size();
    const HelperProcesses::Result r = helpers.Run(job);
    ASSERT_TRUE(r.Succeeded()) << r.Describe();
    EXPECT_EQ(std::string(r.Output.begin(), r.Output.end()), input) << "every byte, none more";
    EXPECT_EQ(r.Error, "the verdict") << "the last line, whatever came before it";
}

TEST(HelperProcesses, EndEachWayAHelperCanEnd)
{
    const struct {
        const char* what;
        HelperProcesses::Job job;
        Outcome how;
    } cases[] = {
        {"an exit code", Probe({"exit", "3"}), Outcome::Exited},
        {"a loop past its limit", Probe({"spin"}, false, 0.5), Outcome::TimedOut},
        {"a loop past its limit, its pipes closed", Probe({"quiet-spin"}, false, 0.5), Outcome::TimedOut},
        {"an answer past its cap", Probe({"flood"}), Outcome::TooMuchOutput},
        {"a crash", Probe({"abort"}), Outcome::Signalled},
    };
    HelperProcesses helpers;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const HelperProcesses::Result r = helpers.Run(c.job);
        EXPECT_EQ(r.How, c.how) << r.Describe();
        // Checked straight after `Run`, so a helper must be gone from the count by the time its
        // result is handed back, however it ended.
        EXPECT_EQ(helpers.Running(), 0) << "reaped";
        // The exit code and the signal are each compared only for the outcome that gives them a
        // meaning.
        if (c.how == Outcome::Exited) {
            EXPECT_EQ(r.ExitCode, 3);
        }
        if (c.how == Outcome::Signalled) {
            EXPECT_EQ(r.Signal, SIGABRT);
        }
    }
}

TEST(HelperProcesses, AProgramThatCannotStartIsSaidSo)
{
    // The path replaces the test program as the one to start. It does not exist, and the failure
    // must come back as `NotStarted` with the system's reason, not as an ordinary exit code.
    HelperProcesses nowhere("/nonexistent/velkaro");
    const HelperProcesses::Result r = nowhere.Run(Probe({"exit", "0"}));
    EXPECT_EQ(r.How, Outcome::NotStarted);
    EXPECT_NE(r.Describe().find("No such file"), std::string::npos) << r.Describe();
}

// As the engine does at shut-down: a helper that would run for ten minutes is killed at once, and
// nothing is started afterwards.
TEST(HelperProcesses, CancelAllKillsTheHelpersInFlightAndStartsNoMore)
{
    HelperProcesses helpers;
    HelperProcesses::Result first;
    // `Run` blocks until its helper ends, so it needs a thread of its own. `first` is read only
    // after the join, which makes a lock unnecessary.
    std::thread worker([&] { first = helpers.Run(Probe({"spin"}, false, 600)); });
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Cancelling before the helper runs would test only the refusal to start. The wait makes sure
    // there is a process to kill, and the deadline keeps it from lasting forever.
    while (helpers.Running() == 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(helpers.Running(), 1);
    helpers.CancelAll();
    worker.join();
    EXPECT_EQ(first.How, Outcome::Cancelled);
    EXPECT_EQ(helpers.Running(), 0);
    // The same object stays cancelled: a later job is refused with `Cancelled`, although this one
    // would have ended at once.
    EXPECT_EQ(helpers.Run(Probe({"exit", "0"})).How, Outcome::Cancelled);
}

// ---- the sandbox -------------------------------------------------------------------------------

class Sandbox : public TempFolderTest {
protected:
    // A refused action is still a successful run: the probe reports "ok" or "errno N" as its
    // answer and exits normally. A failure here therefore means the probe itself broke, not that
    // the sandbox refused something.
    std::string Try(std::vector<std::string> what, bool network = false)
    {
        const HelperProcesses::Result r = helpers.Run(Probe(std::move(what), network));
        EXPECT_TRUE(r.Succeeded()) << r.Describe();
        return Answer(r);
    }
    SandboxState State()
    {
        const std::string line = Try({"state"});
        SandboxState s;
        // "Landlock ABI" has 12 characters, so 13 also skips the space after it, and atoi stops at
        // the first character that is no digit. Zero stands for no Landlock, which the skips below
        // rely on.
        s.LandlockAbi = line.find("Landlock ABI") != std::string::npos
                            ? std::atoi(line.c_str() + line.find("Landlock ABI") + 13)
                            : 0;
        s.SeccompFilter = line.find(", seccomp filter") != std::string::npos;
        s.NoNewPrivileges = line.find("NoNewPrivs 1") != std::string::npos;
        s.AddressSpaceLimited = line.find("address space limited") != std::string::npos;
        return s;
    }
    HelperProcesses helpers;
};

TEST_F(Sandbox, TakesOnEveryGuardThisKernelHas)
{
    const std::string line = Try({"state"});
    std::cout << "[ sandbox  ] " << line << "\n";  // what this machine gives, for the record
    EXPECT_NE(line.find("NoNewPrivs 1"), std::string::npos) << line;
    // Compares two truths: the limit must be reported in a plain build and must be absent under a
    // sanitizer.
    EXPECT_EQ(line.find("address space limited") != std::string::npos, !ShadowMemory) << line;
#if defined(__x86_64__) || defined(__aarch64__)
    // In the kernel's process status, mode 2 means filtering.
    EXPECT_NE(line.find("Seccomp 2"), std::string::npos) << "a filter is in force: " << line;
#endif
}

TEST_F(Sandbox, AHelperWritesNoFileAnywhere)
{
    if (State().LandlockAbi == 0) GTEST_SKIP() << "this kernel has no Landlock";
    // The temporary stream closes at the end of the statement, so the file is complete before any
    // probe tries to change it.
    std::ofstream(folder / "settings.db") << "the player's progress";
    const struct {
        std::vector<std::string> what;
    } cases[] = {
        {{"create", (folder / "banner.png").string()}},
        {{"create", (folder / ".banner.png.download").string()}},
        {{"append", (folder / "settings.db").string()}},
        {{"remove", (folder / "settings.db").string()}},
        {{"create", "/tmp/velkaro-sandbox-probe-" + std::to_string(::getpid())}},
    };
    // Landlock refuses file access with EACCES, while the seccomp tests below expect EPERM, so the
    // number also tells which guard answered.
    for (const auto& c : cases) EXPECT_EQ(Try(c.what), "errno " + std::to_string(EACCES)) << c.what[1];
    // An errno alone would not show a file created or removed all the same, so the folder is
    // listed as well: only the original file may be there.
    EXPECT_EQ(std::vector<std::string>{"settings.db"}, [&] {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename());
        return names;
    }());
    EXPECT_EQ(Try({"append", "/dev/null"}), "ok") << "discarding output stays possible";
}

TEST_F(Sandbox, AHelperStartsNoProgramAndNoProcessButMayUseThreads)
{
    if (!State().SeccompFilter) GTEST_SKIP() << "no seccomp filter on this architecture";
    EXPECT_EQ(Try({"exec"}), "errno " + std::to_string(EPERM));
    EXPECT_EQ(Try({"fork"}), "errno " + std::to_string(EPERM));
    // Threads and forks both go through the clone system calls, so the filter has to tell them
    // apart and cannot simply refuse cloning.
    EXPECT_EQ(Try({"thread"}), "ok") << "libcurl resolves names on a thread";
}

TEST_F(Sandbox, SocketsOnlyForADownloadAndOnlyOfTheInternetsFamilies)
{
    if (!State().SeccompFilter) GTEST_SKIP() << "no seccomp filter on this architecture";
    const std::string refused = "errno " + std::to_string(EPERM);
    // Without the second argument `Try` asks for no network, so even the internet's families are
    // refused; the calls with `true` show what a download gains.
    EXPECT_EQ(Try({"socket", std::to_string(AF_INET)}), refused) << "a decoder has no network";
    EXPECT_EQ(Try({"socket", std::to_string(AF_UNIX)}), refused);
    EXPECT_EQ(Try({"socket", std::to_string(AF_INET)}, true), "ok");
    EXPECT_EQ(Try({"socket", std::to_string(AF_INET6)}, true).substr(0, 2), "ok") << "(or no IPv6 here)";
    EXPECT_EQ(Try({"socket", std::to_string(AF_ALG)}, true), refused) << "the kernel's crypto sockets";
    EXPECT_EQ(Try({"socket", std::to_string(AF_PACKET)}, true), refused);
}

TEST_F(Sandbox, AHelperCannotGrowFarPastItsSizeAtTheStart)
{
    if (ShadowMemory) GTEST_SKIP() << "no address-space limit beside a sanitizer's shadow memory";
    // 16 and 256 lie well to either side of the 64 MiB headroom, so small allocations of the
    // helper's own cannot tip the result.
    EXPECT_EQ(Try({"allocate", "16"}), "ok");
    EXPECT_EQ(Try({"allocate", "256"}), "errno " + std::to_string(ENOMEM)) << "64 MiB of headroom";
}

TEST_F(Sandbox, AHelperCannotSignalTheGame)
{
    // This also skips a kernel without Landlock, whose ABI reads as 0.
    if (State().LandlockAbi < 6) GTEST_SKIP() << "Landlock scopes signals from ABI 6";
    EXPECT_EQ(Try({"signal-parent"}), "errno " + std::to_string(EPERM));
}

}  // namespace
}  // namespace desktoptest
