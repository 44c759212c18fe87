// BrowserDataFolder: the web build's data folder. The module's files live in memory, so the page
// keeps the folder in IndexedDB (the module's IDBFS, mounted on Path): it restores the folder
// before the game starts (velkaro-page.js, restoreData), and Keep writes back what changed, its
// answer coming through the main-thread queue. Without IndexedDB (a browser that refuses it) the
// folder lasts as long as the page: Keep answers false.
#pragma once

#include <functional>
#include <string_view>

#include "platform/web/PendingReplies.h"

namespace engine {

class BrowserDataFolder {
public:
    static constexpr std::string_view Path = "/velkaro";

    void Keep(std::function<void(bool kept)> done);  // main thread
    void UseMainThread(MainThreadQueue& queue) { replies.UseMainThread(queue); }
    void Finish(int id, bool kept) { replies.Answer(id, kept); }  // from the page

private:
    PendingReplies<bool> replies;
};

}  // namespace engine
