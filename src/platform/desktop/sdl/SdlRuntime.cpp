#include "platform/desktop/sdl/SdlRuntime.h"

#include <SDL.h>
#include <SDL_image.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "platform/Log.h"
#include "platform/desktop/sdl/QuitSignals.h"

namespace engine {

namespace {
std::atomic<Uint32> wakeEvent{0};  // the game's own event type, once SDL has given it out
}  // namespace

SdlRuntime::SdlRuntime(const std::string& windowClass)
{
    // SDL reads the class from its environment when the video starts, not from a hint; set here,
    // before any thread of ours exists.
    if (!windowClass.empty()) ::setenv("SDL_VIDEO_X11_WMCLASS", windowClass.c_str(), 1);
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_APP_NAME, "Velkaro");
    if (SDL_Init(0) != 0) {
        Log::Error(std::string("SDL cannot start: ") + SDL_GetError());
        return;
    }
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    if (const Uint32 type = SDL_RegisterEvents(1); type != Uint32(-1)) wakeEvent.store(type);
    ok = true;
}

SdlRuntime::~SdlRuntime()
{
    wakeEvent.store(0);
    IMG_Quit();
    SDL_Quit();
}

// ---- the display -----------------------------------------------------------------------------

namespace {
std::string_view Env(const char* name)
{
    const char* v = std::getenv(name);
    return v ? v : "";
}

// "DISPLAY=:1", "DISPLAY=:1, WAYLAND_DISPLAY=wayland-0", or "DISPLAY is not set".
std::string DisplayNamed(std::string_view display, std::string_view wayland)
{
    std::string named;
    if (!display.empty()) named = "DISPLAY=" + std::string(display);
    if (!wayland.empty()) named += (named.empty() ? "" : ", ") + std::string("WAYLAND_DISPLAY=") + std::string(wayland);
    return named.empty() ? "DISPLAY is not set" : named;
}
}  // namespace

std::optional<std::string> MissingDisplay(std::string_view display, std::string_view wayland,
                                          std::string_view videoDriver)
{
    if (!display.empty() || !wayland.empty() || !videoDriver.empty()) return std::nullopt;
    return std::string(
        "no display: neither DISPLAY nor WAYLAND_DISPLAY is set, so there is no desktop to open the window on "
        "(start Velkaro in a graphical session)");
}

std::optional<std::string> UnusableVideoDriver(std::string_view picked, std::string_view asked,
                                               std::string_view display, std::string_view wayland)
{
    if (picked != "offscreen" && picked != "dummy" && picked != "evdev") return std::nullopt;
    if (SDL_strcasecmp(std::string(picked).c_str(), std::string(asked).c_str()) == 0) return std::nullopt;
    return "cannot open the display (" + DisplayNamed(display, wayland) + "): no X11 or Wayland server answers there";
}

std::optional<std::string> SdlRuntime::OpenDisplay()
{
    const std::string_view display = Env("DISPLAY"), wayland = Env("WAYLAND_DISPLAY"), asked = Env("SDL_VIDEODRIVER");
    if (auto missing = MissingDisplay(display, wayland, asked)) return missing;
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return "cannot open the display (" + DisplayNamed(display, wayland) + "): " + SDL_GetError();
    const char* picked = SDL_GetCurrentVideoDriver();
    if (auto unusable = UnusableVideoDriver(picked ? picked : "", asked, display, wayland)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return unusable;
    }
    return std::nullopt;
}

// ---- the rest of SDL ---------------------------------------------------------------------------

bool SdlRuntime::SetClipboard(const std::string& text)
{
    return SDL_SetClipboardText(text.c_str()) == 0;
}

std::string SdlRuntime::GetClipboard()
{
    if (SDL_HasClipboardText() != SDL_TRUE) return "";
    char* text = SDL_GetClipboardText();  // "" (still to be freed) when it cannot be read
    std::string out = text ? text : "";
    SDL_free(text);
    return out;
}

bool SdlRuntime::WaitForEvent(double seconds)
{
    if (!std::isfinite(seconds)) return SDL_WaitEvent(nullptr) == 1;
    // Rounded up, so that what is due when the wait ends is due by then.
    const double ms = std::clamp(std::ceil(seconds * 1000.0), 1.0, double(std::numeric_limits<int>::max()));
    return SDL_WaitEventTimeout(nullptr, static_cast<int>(ms)) == 1;
}

void SdlRuntime::Wake()
{
    const Uint32 type = wakeEvent.load();
    if (type == 0) return;
    SDL_Event e{};
    e.type = type;
    SDL_PushEvent(&e);  // thread-safe; a full queue wakes the loop as well
}

namespace {
// SDL's X11 box breaks lines only at '\n': words are wrapped here, at about `width` characters.
std::string Wrapped(const std::string& text, size_t width)
{
    std::string out, line;
    size_t begin = 0;
    while (begin < text.size()) {
        size_t end = text.find(' ', begin);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(begin, end - begin);
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            out += line + '\n';
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
        begin = end + 1;
    }
    return out + line;
}
}  // namespace

namespace {
// In the box's own process: a quit signal, or the game's end (PR_SET_PDEATHSIG), ends its whole
// group, SDL's child that draws the box included.
void EndBoxGroup(int)
{
    ::kill(0, SIGKILL);
}

[[noreturn]] void RunBox(pid_t game, const std::string& title, const std::string& text)
{
    ::setpgid(0, 0);
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    struct sigaction end {};
    end.sa_handler = EndBoxGroup;
    sigemptyset(&end.sa_mask);
    for (const int s : {SIGTERM, SIGINT, SIGHUP}) sigaction(s, &end, nullptr);
    if (::getppid() != game) ::_exit(1);  // the game ended before the signal was armed
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr) != 0) {
        std::fprintf(stderr, "velkaro: no message box could be shown: %s\n", SDL_GetError());
        ::_exit(1);
    }
    ::_exit(0);  // nothing of the game's to flush or destroy here
}
}  // namespace

void SdlRuntime::ShowError(const std::string& title, const std::string& message)
{
    const std::string text = Wrapped(message, 56);
    std::fflush(nullptr);  // nothing buffered is written twice
    const pid_t game = ::getpid();
    const pid_t box = ::fork();
    if (box < 0) {
        Log::Info(std::string("No message box could be shown (no process for it: ") + std::strerror(errno) + ")");
        return;
    }
    if (box == 0) RunBox(game, title, text);
    ::setpgid(box, box);  // here too, so that the group exists before a signal can name it
    QuitSignals::SetBoxGroup(box);
    // Waited for without reaping it, so that its id (the group a signal ends) cannot be taken by
    // another process before the signal handler forgets it.
    siginfo_t info{};
    while (::waitid(P_PID, static_cast<id_t>(box), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
    }
    QuitSignals::SetBoxGroup(0);
    ::waitpid(box, nullptr, 0);
}

}  // namespace engine
