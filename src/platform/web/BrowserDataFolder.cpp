/*
 * Files the callback under an id for Finish, or answers false at once without a queue.
 */
#include "platform/web/BrowserDataFolder.h"

#include "platform/web/Browser.h"

namespace engine {

void BrowserDataFolder::Keep(std::function<void(bool kept)> done)
{
    if (!replies.HasMainThread()) {
        done(false);
        return;
    }
    vk_keep_data(replies.Add(std::move(done)));
}

}  // namespace engine
