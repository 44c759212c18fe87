// KeyMap: SDL key codes to the engine's key codes (Input.h). SDL's key code for a letter is the
// lower-case letter of the active layout whatever Shift or Caps Lock say, so "A" and "a" both
// arrive as 97. Keys the game has no use for map to 0 and are dropped.
#pragma once

#include <cstdint>

namespace engine {

int EngineKeyFromSdl(int32_t sdlKeycode);

}  // namespace engine
