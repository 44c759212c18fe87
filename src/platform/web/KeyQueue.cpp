#include "platform/web/KeyQueue.h"

namespace engine {

void KeyQueue::Push(KeyEvent event)
{
    if (event.Code >= 0 && event.Code < Key::Count) pending_.push_back(event);
}

void KeyQueue::TakeFrame(std::vector<KeyEvent>& frame)
{
    changed_.reset();
    while (!pending_.empty() && !changed_[pending_.front().Code]) {
        changed_[pending_.front().Code] = true;
        frame.push_back(pending_.front());
        pending_.pop_front();
    }
}

}  // namespace engine
