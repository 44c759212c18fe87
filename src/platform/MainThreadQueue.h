// MainThreadQueue: any thread posts a callback; the engine runs the posted callbacks on the main
// thread, in arrival order, in frame step 2. Callbacks posted while the queue runs wait for the
// next frame.
//
// A main loop that sleeps while nothing is due sets a waker: every Post calls it (on the posting
// thread, after the callback is queued), so a callback never waits for the loop's timeout.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadQueue {
public:
    using Waker = void (*)();  // must be callable from any thread

    void Post(std::function<void()> callback);  // any thread
    size_t RunPending();                        // main thread; exceptions are logged; how many ran
    size_t PendingCount() const;
    void SetWaker(Waker waker) { theWaker.store(waker); }  // null: none

private:
    std::atomic<Waker> theWaker{nullptr};
    mutable std::mutex mutex;
    std::vector<std::function<void()>> pending;
    std::vector<std::function<void()>> running;
};

}  // namespace engine
