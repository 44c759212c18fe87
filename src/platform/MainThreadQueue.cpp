/*
 * Moves callbacks from the posting threads to the main thread: Post appends to a locked list and
 * then calls the waker, and RunPending swaps the list out and runs it.
 */
#include "platform/MainThreadQueue.h"

#include <exception>
#include <string>

#include "platform/Log.h"

namespace engine {

void MainThreadQueue::Post(std::function<void()> callback)
{
    {
        std::lock_guard lock(mutex);
        pending.push_back(std::move(callback));
    }
    if (Waker wake = theWaker.load()) wake();
}

size_t MainThreadQueue::RunPending()
{
    {
        std::lock_guard lock(mutex);
        if (pending.empty()) return 0;
        // The batch runs outside the lock, so a callback can itself call Post without deadlock.
        running.swap(pending);
    }
    const size_t count = running.size();
    for (auto& callback : running) {
        try {
            callback();
        } catch (const std::exception& e) {
            Log::Error(std::string("A main-thread callback failed: ") + e.what());
        }
    }
    running.clear();
    return count;
}

size_t MainThreadQueue::PendingCount() const
{
    std::lock_guard lock(mutex);
    return pending.size();
}

}  // namespace engine
