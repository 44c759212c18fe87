/*
 * Takes events from the front until a key would repeat; Push's range check makes each code a valid
 * index into the bitset.
 */
#include "platform/web/KeyQueue.h"

namespace engine {

void KeyQueue::Push(KeyEvent event)
{
    if (event.Code >= 0 && event.Code < Key::Count) pending.push_back(event);
}

void KeyQueue::TakeFrame(std::vector<KeyEvent>& frame)
{
    changed.reset();
    while (!pending.empty() && !changed[pending.front().Code]) {
        changed[pending.front().Code] = true;
        frame.push_back(pending.front());
        pending.pop_front();
    }
}

}  // namespace engine
