// A presenter that records what it was asked to show, and on which thread, into a Shown that
// stays readable after the scheduler (the presenter's owner) is gone. While `Answer` is
// NotShown it records the attempt (Attempts) but shows nothing, as without a notification
// service.
#pragma once

#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/desktop/services/NoticePresenter.h"

namespace desktoptest {

struct Shown {
    std::mutex Mutex;
    std::vector<engine::Notification> Notices;
    std::vector<std::thread::id> Threads;
    engine::ShowOutcome Answer = engine::ShowOutcome::Shown;
    int Attempts = 0;
    std::vector<engine::Notification> Take()
    {
        std::lock_guard lock(Mutex);
        return std::exchange(Notices, {});
    }
};

class RecordingPresenter : public engine::NoticePresenter {
public:
    explicit RecordingPresenter(std::shared_ptr<Shown> shown) : theShown(std::move(shown)) {}
    engine::ShowOutcome Show(const engine::Notification& notice) override
    {
        std::lock_guard lock(theShown->Mutex);
        ++theShown->Attempts;
        if (theShown->Answer != engine::ShowOutcome::NotShown) {
            theShown->Notices.push_back(notice);
            theShown->Threads.push_back(std::this_thread::get_id());
        }
        return theShown->Answer;
    }

private:
    std::shared_ptr<Shown> theShown;
};

}  // namespace desktoptest
