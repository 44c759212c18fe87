/*
 * Collects callbacks from any thread and runs them in batches on the main thread, so posting does
 * not wait for a callback.
 */
#include "platform/MainThreadQueue.h"

#include <exception>
#include <string>

#include "platform/Log.h"

namespace engine {

void MainThreadQueue::Post(std::function<void()> callback)
{
    {
        std::lock_guard lock(mutex_);
        pending_.push_back(std::move(callback));
    }
    if (Waker wake = waker_.load()) wake();
}

size_t MainThreadQueue::RunPending()
{
    {
        std::lock_guard lock(mutex_);
        if (pending_.empty()) return 0;
        // Running outside the lock lets a callback Post without deadlock. A callback must not call
        // RunPending, which could swap the list being walked.
        running_.swap(pending_);
    }
    const size_t count = running_.size();
    for (auto& callback : running_) {
        try {
            callback();
        } catch (const std::exception& e) {
            Log::Error(std::string("A main-thread callback failed: ") + e.what());
        }
    }
    running_.clear();
    return count;
}

size_t MainThreadQueue::PendingCount() const
{
    std::lock_guard lock(mutex_);
    return pending_.size();
}

}  // namespace engine
