// SdlRuntime: SDL and its image library (fonts are FontLibrary's), initialised for the lifetime of this object
// (the first thing main makes, the last it destroys). Signals stay ours (QuitSignals.h).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

class SdlRuntime {
public:
    // `windowClass`: the X11 class (and Wayland app id) of every window, which the desktop matches
    // with the desktop entry's StartupWMClass; empty leaves SDL's own choice.
    explicit SdlRuntime(const std::string& windowClass = "");
    ~SdlRuntime();
    SdlRuntime(const SdlRuntime&) = delete;
    SdlRuntime& operator=(const SdlRuntime&) = delete;
    bool Ok() const { return ok; }

    // Starts SDL's video on the desktop's display. The reason for the player, naming the
    // display, when there is none: no DISPLAY or WAYLAND_DISPLAY (and no SDL_VIDEODRIVER chosen
    // by hand), a display SDL cannot open, or only SDL's invisible drivers left to draw with.
    std::optional<std::string> OpenDisplay();

    // What main needs of SDL besides the window, so that only this folder includes SDL.
    static bool SetClipboard(const std::string& text);  // true when the text is on the clipboard
    static std::string GetClipboard();                  // the clipboard's text; "" when none
    // True when an event arrived within `seconds` (infinity: waits for one however long it takes).
    static bool WaitForEvent(double seconds);
    // Any thread: ends a WaitForEvent at once (an event of the game's own, which the event pump
    // skips). A main-thread queue's waker.
    static void Wake();
    // A message box for a player who started the game from a menu and sees no terminal; waits
    // until it is closed. It runs in a process group of its own (SDL's X11 box forks again), so
    // that a quit signal meanwhile ends the box with the program (QuitSignals.h), and that the
    // box goes when the program is killed. Logged where no box can be shown.
    static void ShowError(const std::string& title, const std::string& message);

private:
    bool ok = false;
};

// What OpenDisplay decides from the environment alone (empty: unset): why no window can open,
// or nullopt when one may.
std::optional<std::string> MissingDisplay(std::string_view display, std::string_view wayland,
                                          std::string_view videoDriver);
// After SDL's video started with `picked`: why it cannot show a window (SDL's offscreen and
// dummy drivers draw nowhere), unless the player asked for that driver.
std::optional<std::string> UnusableVideoDriver(std::string_view picked, std::string_view asked,
                                               std::string_view display, std::string_view wayland);

}  // namespace engine
