// QuitSignals: SIGTERM and SIGINT ask the game to quit in order (settings saved), the same as
// closing the window. The handler only sets a flag; the main loop reads it once a frame.
#pragma once

namespace engine::QuitSignals {

void Install();
bool Requested();

}  // namespace engine::QuitSignals
