// MainThreadQueue: any thread posts a callback; the engine runs the posted callbacks on the main
// thread, in arrival order, in frame step 2. Callbacks posted while the queue runs wait for the
// next frame.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadQueue {
public:
    void Post(std::function<void()> callback);  // any thread
    void RunPending();                          // main thread; exceptions are logged
    size_t PendingCount() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> pending_;
    std::vector<std::function<void()>> running_;
};

}  // namespace engine
