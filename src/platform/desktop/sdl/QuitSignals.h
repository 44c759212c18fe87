// QuitSignals: SIGTERM, SIGINT and SIGHUP (a logout, `kill`, Ctrl+C, a closed terminal) end the
// game, in two ways depending on how far the start has come:
//  - before play (from Install until QuitInOrder): at once. Nothing is open that a quit must
//    save (every setting is durable when its setter returns), and the start may be blocked in
//    a wait of its own (a settings file another program holds, a message box waiting for a
//    click), which must not keep the program alive. The handler ends the message box's process
//    group first, if one is up (SetBoxGroup), then the program by the same signal, so its
//    parent sees what ended it.
//  - in play (after QuitInOrder): in order, the same as closing the window. The handler only
//    sets a flag, which the main loop reads once a frame, and writes a byte to a pipe: a thread
//    of its own reads it and calls `wake`, so that a still screen's wait for events (which a
//    signal does not end) ends at once.
#pragma once

#include <sys/types.h>

namespace engine::QuitSignals {

using Waker = void (*)();  // called on the signals' own thread

void Install(Waker wake = nullptr);  // the handlers, in the before-play way
void QuitInOrder();                  // from now on a signal asks the main loop to quit
bool Requested();                    // a signal asked to quit in order

// The process group of a message box's process, which a signal before play ends too; 0: none.
void SetBoxGroup(pid_t group);

}  // namespace engine::QuitSignals
