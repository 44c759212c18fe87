// The serial worker behind notice delivery and the timers' commands: jobs run one at a time in
// the order given, on one thread that is not the caller's; a job that throws is logged and the
// next one runs; destroying the worker runs every job still queued.
#include <gmock/gmock.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "TempFolder.h"
#include "platform/desktop/services/SerialWorker.h"

namespace desktoptest {
namespace {

using engine::SerialWorker;

class Worker : public TempFolderTest {
protected:
    std::mutex mutex;
    std::vector<int> order;
    std::set<std::thread::id> threads;
    void Note(int n)
    {
        std::lock_guard lock(mutex);
        order.push_back(n);
        threads.insert(std::this_thread::get_id());
    }
};

TEST_F(Worker, RunsJobsInOrderOnOneOtherThreadAndGoesOnAfterOneThatThrows)
{
    SerialWorker worker;
    for (int n = 1; n <= 3; ++n) worker.Post([this, n] { Note(n); });
    worker.Post([] { throw std::runtime_error("the bus went away"); });
    worker.Post([this] { Note(4); });
    worker.WaitUntilIdle();
    EXPECT_THAT(order, ::testing::ElementsAre(1, 2, 3, 4));
    ASSERT_EQ(threads.size(), 1u);
    EXPECT_NE(*threads.begin(), std::this_thread::get_id());
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "A background job failed: the bus went away"));
}

TEST_F(Worker, DestructionRunsEveryJobStillQueued)
{
    std::atomic<int> ran{0};
    {
        SerialWorker worker;
        worker.Post([] { std::this_thread::sleep_for(std::chrono::milliseconds(20)); });
        for (int n = 0; n < 5; ++n) worker.Post([&ran] { ++ran; });
    }
    EXPECT_EQ(ran.load(), 5);
}

}  // namespace
}  // namespace desktoptest
