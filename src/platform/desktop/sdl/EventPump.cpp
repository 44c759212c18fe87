/*
 * Drains SDL's queue once per call and sorts it into two kinds of result. Pointer and key events
 * go into the caller's FrameInput, which holds just that call's events, while quit, hidden and
 * repaint are flags in the pump that outlive the call. A quit request is never withdrawn here,
 * hidden follows the latest window event, and repaint waits until TakeRepaintRequest collects it.
 */
#include "platform/desktop/sdl/EventPump.h"

#include <SDL.h>

#include "platform/desktop/sdl/KeyMap.h"

namespace engine {

bool EventPump::TakeRepaintRequest()
{
    // Reading clears the request, so several causes between two calls lead to one repaint.
    const bool r = repaint;
    repaint = false;
    return r;
}

void EventPump::Poll(FrameInput& input)
{
    input.Clear();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                quit = true;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.windowID != theWindow.Id()) break;
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_CLOSE:
                        quit = true;
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_HIDDEN:
                        hidden = true;
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_SHOWN:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                        hidden = false;
                        repaint = true;
                        break;
                    case SDL_WINDOWEVENT_EXPOSED:
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        repaint = true;
                        break;
                    default:
                        break;
                }
                break;
            // The renderer's textures may have lost their content, so the picture has to be drawn
            // again.
            case SDL_RENDER_TARGETS_RESET:
            case SDL_RENDER_DEVICE_RESET:
                repaint = true;
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.button != SDL_BUTTON_LEFT) break;
                input.Pointer.push_back(
                    {e.type == SDL_MOUSEBUTTONDOWN ? PointerEvent::Kind::Down : PointerEvent::Kind::Up,
                     theWindow.PointerToCanvas(e.button.x, e.button.y)});
                break;
            case SDL_MOUSEMOTION: {
                // Down, Move, Move, Up in one poll becomes Down, Move, Up; a Move after that Up is
                // a new entry.
                const PointerEvent move{PointerEvent::Kind::Move, theWindow.PointerToCanvas(e.motion.x, e.motion.y)};
                // Only where the pointer ended up matters between two presses.
                if (!input.Pointer.empty() && input.Pointer.back().Type == PointerEvent::Kind::Move)
                    input.Pointer.back() = move;
                else
                    input.Pointer.push_back(move);
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                if (e.key.repeat) break;  // a held key is one press
                const int code = EngineKeyFromSdl(e.key.keysym.sym);
                // A code of 0 is not passed on, so it never reaches the engine as a key.
                if (code != 0) input.Keys.push_back({e.type == SDL_KEYDOWN, code});
                break;
            }
            default:
                break;
        }
    }
}

}  // namespace engine
