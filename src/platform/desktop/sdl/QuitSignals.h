// QuitSignals: SIGTERM and SIGINT ask the game to quit in order (settings saved), the same as
// closing the window. The handler only sets a flag, which the main loop reads once a frame, and
// writes a byte to a pipe: a thread of its own reads it and calls `wake`, so that a still
// screen's wait for events (which a signal does not end) ends at once.
#pragma once

namespace engine::QuitSignals {

using Waker = void (*)();  // called on the signals' own thread

void Install(Waker wake = nullptr);
bool Requested();

}  // namespace engine::QuitSignals
