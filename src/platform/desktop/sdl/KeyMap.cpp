/*
 * Translates one SDL key code at a time, without state: letters and digits pass through by range,
 * and the named keys go through a switch.
 */
#include "platform/desktop/sdl/KeyMap.h"

#include <SDL_keycode.h>

#include "platform/Input.h"

namespace engine {

int EngineKeyFromSdl(int32_t sym)
{
    if (sym >= SDLK_a && sym <= SDLK_z) return static_cast<int>(sym);  // already 97..122
    // SDL uses the ASCII codes 48 to 57 here, so '7' stays 55. Keypad digits have codes of their
    // own and end in the default case.
    if (sym >= SDLK_0 && sym <= SDLK_9) return static_cast<int>(sym);
    switch (sym) {
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_DELETE:
            return Key::Delete;
        case SDLK_ESCAPE:
            return Key::Escape;
        case SDLK_AC_BACK:
            return Key::Escape;  // a phone-style back key
        // Both Enter keys give the same code, so the game cannot tell them apart.
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Return;
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_LSHIFT:
            return Key::LeftShift;
        case SDLK_RSHIFT:
            return Key::RightShift;
        case SDLK_LCTRL:
            return Key::LeftCtrl;
        case SDLK_RCTRL:
            return Key::RightCtrl;
        case SDLK_LALT:
            return Key::LeftAlt;
        case SDLK_RALT:
            return Key::RightAlt;
        case SDLK_LGUI:
            return Key::LeftSuper;
        case SDLK_RGUI:
            return Key::RightSuper;
        default:
            return 0;
    }
}

}  // namespace engine
