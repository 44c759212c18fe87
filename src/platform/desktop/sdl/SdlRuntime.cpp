#include "platform/desktop/sdl/SdlRuntime.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "platform/Log.h"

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
    ok_ = true;
}

SdlRuntime::~SdlRuntime()
{
    wakeEvent.store(0);
    IMG_Quit();
    SDL_Quit();
}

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

void SdlRuntime::ShowError(const std::string& title, const std::string& message)
{
    const std::string text = Wrapped(message, 56);
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr) != 0)
        Log::Info(std::string("No message box could be shown: ") + SDL_GetError());
}

}  // namespace engine
