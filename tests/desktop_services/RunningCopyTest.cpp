// A second start asking the running copy to raise its window: over a real Unix socket in a
// temporary data folder, the raise answered from another thread as the main thread would.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <future>
#include <string>
#include <thread>

#include "TempFolder.h"
#include "platform/desktop/services/RunningCopy.h"

namespace {

using engine::RunningCopy;

class RunningCopyTest : public desktoptest::TempFolderTest {
protected:
    // A listener whose raise is done at once on a thread of its own (the main thread's stand-in).
    std::unique_ptr<RunningCopy> Listen(const std::filesystem::path& where, double answerWithin = 3.0)
    {
        return RunningCopy::Listen(
            where,
            [this](std::function<void()> done) {
                ++raises;
                std::thread(std::move(done)).detach();
            },
            answerWithin);
    }
    std::filesystem::path Socket() const { return folder / RunningCopy::SocketName; }

    std::atomic<int> raises{0};
};

// Connects to the listener as a client that does not follow the protocol would.
int ConnectTo(const std::filesystem::path& socket)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socket.c_str());
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

TEST_F(RunningCopyTest, ASecondStartHasTheRunningCopyRaiseItsWindow)
{
    auto listener = Listen(folder);
    ASSERT_TRUE(listener);
    struct stat st {};
    ASSERT_EQ(::stat(Socket().c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "only its owner may ask";
    EXPECT_TRUE(RunningCopy::AskToRaise(folder, 5.0));
    EXPECT_TRUE(RunningCopy::AskToRaise(folder, 5.0));  // and every later start again
    EXPECT_EQ(raises.load(), 2);
}

TEST_F(RunningCopyTest, WithNoCopyListeningTheAskFails)
{
    EXPECT_FALSE(RunningCopy::AskToRaise(folder, 0.2));
    EXPECT_FALSE(RunningCopy::AskToRaise(folder / "missing", 0.2));
}

TEST_F(RunningCopyTest, ARaiseTheMainThreadNeverDoesIsAnsweredAsFailed)
{
    auto listener = RunningCopy::Listen(
        folder, [this](std::function<void()>) { ++raises; }, 0.3);
    ASSERT_TRUE(listener);
    EXPECT_FALSE(RunningCopy::AskToRaise(folder, 5.0));  // "failed" after 0.3 s, not a hang
    EXPECT_EQ(raises.load(), 1);
}

TEST_F(RunningCopyTest, TheSocketOfACopyThatWasKilledIsReplaced)
{
    {
        // What a killed copy leaves: a bound socket file that nobody listens on.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", Socket().c_str());
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
    }
    EXPECT_FALSE(RunningCopy::AskToRaise(folder, 0.2));
    auto listener = Listen(folder);
    ASSERT_TRUE(listener);
    EXPECT_TRUE(RunningCopy::AskToRaise(folder, 5.0));
}

TEST_F(RunningCopyTest, AFileThatIsNotASocketIsLeftAloneAndNoListenerStarts)
{
    std::ofstream(Socket()) << "someone's notes";
    EXPECT_FALSE(Listen(folder));
    std::ifstream in(Socket());
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "someone's notes");
    EXPECT_TRUE(log->Contains(engine::LogLevel::Info, "velkaro.sock"));
}

TEST_F(RunningCopyTest, AnythingButTheOneRequestRaisesNothing)
{
    auto listener = Listen(folder, 0.5);
    ASSERT_TRUE(listener);
    const std::string junks[] = {"RAISE\n", "raise now\n", std::string(4096, 'x'), std::string("ra\0se\n", 6)};
    for (const std::string& junk : junks) {
        const int fd = ConnectTo(Socket());
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::send(fd, junk.data(), junk.size(), MSG_NOSIGNAL), static_cast<ssize_t>(junk.size()));
        char reply[16];
        EXPECT_LE(::recv(fd, reply, sizeof reply, 0), 0) << "closed without an answer";
        ::close(fd);
    }
    // A client that connects and says nothing holds the listener only until the answer time.
    const int silent = ConnectTo(Socket());
    ASSERT_GE(silent, 0);
    EXPECT_TRUE(RunningCopy::AskToRaise(folder, 10.0));
    ::close(silent);
    EXPECT_EQ(raises.load(), 1);
}

TEST_F(RunningCopyTest, AFolderBeyondTheLengthASocketAddressHoldsWorks)
{
    std::filesystem::path deep = folder;
    while (deep.string().size() < 200) deep /= "a-rather-long-folder-name";
    std::filesystem::create_directories(deep);
    auto listener = Listen(deep);
    ASSERT_TRUE(listener);
    EXPECT_TRUE(std::filesystem::exists(deep / RunningCopy::SocketName));
    EXPECT_TRUE(RunningCopy::AskToRaise(deep, 5.0));
}

TEST_F(RunningCopyTest, TheSocketGoesWithTheListenerEvenWhileAnAskIsWaiting)
{
    auto listener = RunningCopy::Listen(
        folder, [this](std::function<void()>) { ++raises; }, 30.0);  // never raised
    ASSERT_TRUE(listener);
    auto ask = std::async(std::launch::async, [this] { return RunningCopy::AskToRaise(folder, 30.0); });
    while (raises.load() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    listener.reset();  // the game quits meanwhile: no 30 s wait in the destructor
    EXPECT_FALSE(ask.get());
    EXPECT_FALSE(std::filesystem::exists(Socket()));
}

}  // namespace
