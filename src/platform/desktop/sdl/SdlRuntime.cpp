#include "platform/desktop/sdl/SdlRuntime.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/Log.h"

namespace engine {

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
    ok_ = true;
}

SdlRuntime::~SdlRuntime()
{
    IMG_Quit();
    SDL_Quit();
}

bool SdlRuntime::SetClipboard(const std::string& text)
{
    return SDL_SetClipboardText(text.c_str()) == 0;
}

bool SdlRuntime::WaitForEvent(double seconds)
{
    return SDL_WaitEventTimeout(nullptr, static_cast<int>(std::ceil(seconds * 1000.0))) == 1;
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
