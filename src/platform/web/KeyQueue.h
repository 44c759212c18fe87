// KeyQueue: the keys the page hands the module, given to the engine a frame's worth at a time.
// The engine reads a key's state once a frame (held, went down, came up: Input.h), so two changes
// of one key in one frame would count as one change or none: a back gesture's Escape, pressed
// and released at once, would never be seen held, and four Backspace presses would remove one
// letter. A desktop's keys come a frame or more apart; a page's can come together (a back
// gesture, a burst of events before the first frame after a still screen). So each frame takes
// the events in the order they came until one would change a key that already changed in this
// frame; that one and every one after it wait for the next frame, so that the order across keys
// holds too (Ctrl down, C down, Ctrl up, C up stays that order).
#pragma once

#include <bitset>
#include <deque>
#include <vector>

#include "platform/Input.h"

namespace engine {

class KeyQueue {
public:
    void Push(KeyEvent event);  // a code outside 0..Key::Count is dropped
    // Appends to `frame` the events of the next frame, at most one for each key.
    void TakeFrame(std::vector<KeyEvent>& frame);
    bool Empty() const { return pending.empty(); }  // nothing waits for a later frame

private:
    std::deque<KeyEvent> pending;
    std::bitset<Key::Count> changed;  // in the frame being taken
};

}  // namespace engine
