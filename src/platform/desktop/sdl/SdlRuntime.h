// SdlRuntime: SDL and its image library (fonts are FontLibrary's), initialised for the lifetime of this object
// (the first thing main makes, the last it destroys). Signals stay ours (QuitSignals.h).
#pragma once

#include <string>

namespace engine {

class SdlRuntime {
public:
    // `windowClass`: the X11 class (and Wayland app id) of every window, which the desktop matches
    // with the desktop entry's StartupWMClass; empty leaves SDL's own choice.
    explicit SdlRuntime(const std::string& windowClass = "");
    ~SdlRuntime();
    SdlRuntime(const SdlRuntime&) = delete;
    SdlRuntime& operator=(const SdlRuntime&) = delete;
    bool Ok() const { return ok_; }

    // What main needs of SDL besides the window, so that only this folder includes SDL.
    static bool SetClipboard(const std::string& text);  // true when the text is on the clipboard
    static std::string GetClipboard();                  // the clipboard's text; "" when none
    // True when an event arrived within `seconds` (infinity: waits for one however long it takes).
    static bool WaitForEvent(double seconds);
    // Any thread: ends a WaitForEvent at once (an event of the game's own, which the event pump
    // skips). A main-thread queue's waker.
    static void Wake();
    // A message box for a player who started the game from a menu and sees no terminal; waits
    // until it is closed. Does nothing where no box can be shown (no display).
    static void ShowError(const std::string& title, const std::string& message);

private:
    bool ok_ = false;
};

}  // namespace engine
