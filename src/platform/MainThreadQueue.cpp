#include "platform/MainThreadQueue.h"

#include <exception>
#include <string>

#include "platform/Log.h"

namespace engine {

void MainThreadQueue::Post(std::function<void()> callback)
{
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(callback));
}

void MainThreadQueue::RunPending()
{
    {
        std::lock_guard lock(mutex_);
        if (pending_.empty()) return;
        running_.swap(pending_);
    }
    for (auto& callback : running_) {
        try {
            callback();
        } catch (const std::exception& e) {
            Log::Error(std::string("A main-thread callback failed: ") + e.what());
        }
    }
    running_.clear();
}

size_t MainThreadQueue::PendingCount() const
{
    std::lock_guard lock(mutex_);
    return pending_.size();
}

}  // namespace engine
