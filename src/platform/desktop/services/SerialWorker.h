// SerialWorker: a thread of its own that runs the jobs given to it one at a time, in the order
// given, so that slow outside calls (a notification service, systemd over D-Bus) never hold up
// the main loop. The thread starts with the first job; a worker never given one costs nothing.
// Destroying the worker runs every job still queued, then ends the thread. A job should not
// throw; one that does is logged and the next one runs.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace engine {

class SerialWorker {
public:
    SerialWorker() = default;
    ~SerialWorker();
    SerialWorker(const SerialWorker&) = delete;
    SerialWorker& operator=(const SerialWorker&) = delete;

    void Post(std::function<void()> job);   // any thread; returns at once
    void WaitUntilIdle();                   // blocks until every job posted so far has run
    bool WaitUntilIdleFor(double seconds);  // the same, at most that long; false: still busy

private:
    void Loop();

    std::mutex mutex;
    std::condition_variable wake;  // the thread: a job arrived, or stop
    std::condition_variable idle;  // WaitUntilIdle: the queue ran dry
    std::deque<std::function<void()>> jobs;
    bool running = false;  // a job is being run
    bool stop = false;
    std::thread thread;  // started by the first Post
};

}  // namespace engine
