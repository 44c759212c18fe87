/*
 * Runs one table of SDL key codes through EngineKeyFromSdl and then Key::NameOf, so a row fails if
 * either the number or the name drifts.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/Input.h"
#include "platform/desktop/sdl/KeyMap.h"

namespace {

TEST(KeyMap, LettersAndEditingKeysReachTheEngineAndTheRestIsDropped)
{
    struct Case {
        SDL_Keycode Sdl;
        int Engine;
        const char* Name;
    };
    // Two SDL keys may share one engine code: the back key arrives as Escape and the keypad's
    // Enter as Return. A dropped key gives 0, whose name is empty.
    const Case cases[] = {
        {SDLK_a, 97, "A"},
        {SDLK_q, 113, "Q"},
        {SDLK_z, 122, "Z"},
        {SDLK_BACKSPACE, 8, "Backspace"},
        {SDLK_DELETE, 127, "Delete"},
        {SDLK_ESCAPE, 27, "Escape"},
        {SDLK_AC_BACK, 27, "Escape"},
        {SDLK_RETURN, 13, "Return"},
        {SDLK_KP_ENTER, 13, "Return"},
        {SDLK_LSHIFT, engine::Key::LeftShift, "LeftShift"},
        {SDLK_F1, 0, ""},
        {SDLK_CAPSLOCK, 0, ""},
        {SDLK_LEFT, 0, ""},
        {SDLK_LCTRL, engine::Key::LeftCtrl, "LeftCtrl"},
        {SDLK_RALT, engine::Key::RightAlt, "RightAlt"},
        {SDLK_LGUI, engine::Key::LeftSuper, "LeftSuper"},
        {SDLK_MODE, 0, ""},
    };
    for (const Case& c : cases) {
        const int code = engine::EngineKeyFromSdl(c.Sdl);
        EXPECT_EQ(code, c.Engine) << SDL_GetKeyName(c.Sdl);
        EXPECT_EQ(engine::Key::NameOf(code), c.Name) << SDL_GetKeyName(c.Sdl);
    }
}

}  // namespace
