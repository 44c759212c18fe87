#include "platform/web/BrowserTimers.h"

#include "platform/web/Browser.h"

namespace engine {

void BrowserTimers::After(double seconds, std::function<void()> due)
{
    if (!replies.HasMainThread()) {  // no engine yet to run it in a frame
        due();
        return;
    }
    vk_after(replies.Add(std::move(due)), seconds);
}

}  // namespace engine
