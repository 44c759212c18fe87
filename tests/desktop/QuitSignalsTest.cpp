// Quit signals before play and in play. Each case runs in a process of its own (the handlers
// are the process's), the before-play ones as death tests: the program must end by the signal
// itself, and take a message box's whole process group with it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/desktop/sdl/QuitSignals.h"

namespace {

namespace QuitSignals = engine::QuitSignals;

// A stand-in for the box: a process group of two sleepers, as SDL's X11 box is (its process
// and the child it draws from). The group's id, which is its leader's.
pid_t StartBoxGroup()
{
    const pid_t leader = ::fork();
    if (leader == 0) {
        ::setpgid(0, 0);
        // Nothing of the test's: a box outliving the program must not hold its pipes open.
        for (int fd = 0; fd < 1024; ++fd) ::close(fd);
        if (::fork() == 0) ::pause();  // the child SDL would start
        for (;;) ::pause();
    }
    ::setpgid(leader, leader);
    return leader;
}

// True once no process of the group is left, reaping the orphans that come to this process (a
// subreaper: see the test) so that a dead one does not count as left.
bool GroupGone(pid_t group)
{
    for (int i = 0; i < 500; ++i) {
        while (::waitpid(-1, nullptr, WNOHANG) > 0) {
        }
        if (::kill(-group, 0) != 0 && errno == ESRCH) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST(QuitSignalsDeathTest, BeforePlayASignalEndsTheProgramByThatSignal)
{
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        EXPECT_EXIT(
            {
                QuitSignals::Install();
                ::raise(signal);
                std::this_thread::sleep_for(std::chrono::seconds(5));  // a wait that must not hold it back
                std::_Exit(0);
            },
            ::testing::KilledBySignal(signal), "");
    }
}

TEST(QuitSignalsDeathTest, BeforePlayTheBoxsWholeProcessGroupEndsWithTheProgram)
{
    // Forked without exec (the default style), so the program under test shares the pipe on which
    // it tells this process its box's group. Its box's processes come to this process when they
    // are orphaned, to be reaped here.
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    EXPECT_EXIT(
        {
            ::close(fds[0]);
            QuitSignals::Install();
            const pid_t box = StartBoxGroup();
            QuitSignals::SetBoxGroup(box);
            [[maybe_unused]] ssize_t n = ::write(fds[1], &box, sizeof box);
            ::kill(::getpid(), SIGTERM);
            for (;;) ::pause();
        },
        ::testing::KilledBySignal(SIGTERM), "");
    ::close(fds[1]);
    pid_t box = 0;
    ASSERT_EQ(::read(fds[0], &box, sizeof box), static_cast<ssize_t>(sizeof box));
    ::close(fds[0]);
    EXPECT_TRUE(GroupGone(box)) << "the box's processes outlived the program";
}

std::atomic<int> woken{0};

TEST(QuitSignals, InPlayASignalOnlyAsksAndWakesTheLoop)
{
    QuitSignals::Install([] { ++woken; });
    QuitSignals::QuitInOrder();
    EXPECT_FALSE(QuitSignals::Requested());
    ::raise(SIGTERM);
    EXPECT_TRUE(QuitSignals::Requested());  // the handler ran before raise returned
    for (int i = 0; i < 500 && woken.load() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(woken.load(), 1);  // on the signals' own thread
    ::raise(SIGHUP);             // and again: still alive, still asking
    EXPECT_TRUE(QuitSignals::Requested());
}

}  // namespace
