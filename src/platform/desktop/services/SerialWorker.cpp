/*
 * One mutex guards the queue and both flags; Post and the destructor signal Loop through wake, and
 * Loop signals the waiters through idle.
 */
#include "platform/desktop/services/SerialWorker.h"

#include <exception>
#include <string>

#include "platform/Log.h"

namespace engine {

SerialWorker::~SerialWorker()
{
    {
        // Set under the lock, or Loop could miss it between testing its condition and falling
        // asleep, and join would hang.
        std::lock_guard lock(mutex);
        stop = true;
    }
    wake.notify_one();
    if (thread.joinable()) thread.join();
}

void SerialWorker::Post(std::function<void()> job)
{
    {
        std::lock_guard lock(mutex);
        jobs.push_back(std::move(job));
        // Under the lock, so two simultaneous first posts cannot both start a thread.
        if (!thread.joinable()) thread = std::thread([this] { Loop(); });
    }
    wake.notify_one();
}

void SerialWorker::WaitUntilIdle()
{
    std::unique_lock lock(mutex);
    // A job leaves the queue before it runs, so an empty queue alone proves nothing. Called from
    // inside a job, this would wait forever.
    idle.wait(lock, [&] { return jobs.empty() && !running; });
}

bool SerialWorker::WaitUntilIdleFor(double seconds)
{
    std::unique_lock lock(mutex);
    return idle.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return jobs.empty() && !running; });
}

void SerialWorker::Loop()
{
    std::unique_lock lock(mutex);
    for (;;) {
        wake.wait(lock, [&] { return stop || !jobs.empty(); });
        if (jobs.empty()) return;  // stopping, and every job has run
        std::function<void()> job = std::move(jobs.front());
        jobs.pop_front();
        running = true;
        // Unlocked during the job, so others can post meanwhile, and so can the job itself.
        lock.unlock();
        try {
            job();
        } catch (const std::exception& e) {
            Log::Error(std::string("A background job failed: ") + e.what());
        } catch (...) {
            Log::Error("A background job failed");
        }
        lock.lock();
        running = false;
        if (jobs.empty()) idle.notify_all();
    }
}

}  // namespace engine
