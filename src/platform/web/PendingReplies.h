// PendingReplies: the module's side of a call that the page answers later (a fetch, a decode, a
// timer, keeping the data folder). Each call is given an id, which the page answers with through
// an exported entry point (WebRuntime.cpp); the reply is then handed to the main-thread queue,
// so that it runs inside a frame, as a worker's result does on the desktop. An id is answered
// once; a second answer, or one for an id never given, is ignored. Main thread only (the page
// has no other).
#pragma once

#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "platform/MainThreadQueue.h"

namespace engine {

template <class... Args>
class PendingReplies {
public:
    using Reply = std::function<void(Args...)>;

    void UseMainThread(MainThreadQueue& queue) { theQueue = &queue; }
    bool HasMainThread() const { return theQueue != nullptr; }

    int Add(Reply reply)
    {
        const int id = nextId++;
        pending.emplace(id, std::move(reply));
        return id;
    }
    // Posts the reply of `id` with `args`; false when no call waits under that id.
    bool Answer(int id, Args... args)
    {
        const auto it = pending.find(id);
        if (it == pending.end() || !theQueue) return false;
        Reply reply = std::move(it->second);
        pending.erase(it);
        theQueue->Post([reply = std::move(reply), ... args = std::move(args)]() mutable { reply(std::move(args)...); });
        return true;
    }
    // Every waiting call's id, oldest first.
    std::vector<int> Waiting() const
    {
        std::vector<int> ids;
        for (const auto& [id, reply] : pending) ids.push_back(id);
        return ids;
    }

private:
    MainThreadQueue* theQueue = nullptr;  // the engine's; outlives every call (the page keeps both)
    int nextId = 1;
    std::map<int, Reply> pending;
};

}  // namespace engine
