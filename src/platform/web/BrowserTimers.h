// BrowserTimers: a call on the main thread after some wall-clock time, where there is no thread
// to wait on (the house ad's load delay). The page's timer (setTimeout) answers, and the call
// runs from the main-thread queue in the next frame.
#pragma once

#include <functional>

#include "platform/web/PendingReplies.h"

namespace engine {

class BrowserTimers {
public:
    void After(double seconds, std::function<void()> due);  // main thread; due runs once
    void UseMainThread(MainThreadQueue& queue) { replies.UseMainThread(queue); }
    void Finish(int id) { replies.Answer(id); }  // from the page: timer `id` is due

private:
    PendingReplies<> replies;
};

}  // namespace engine
