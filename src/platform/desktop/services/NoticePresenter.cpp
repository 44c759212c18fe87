/*
 * Passes a notice to its presenter and turns a missing presenter, or an exception from it, into a
 * log line, so the calling job or delivery run carries on.
 */
#include "platform/desktop/services/NoticePresenter.h"

#include <exception>
#include <string>

#include "platform/Log.h"
#include "platform/desktop/services/StoredNotice.h"

namespace engine {

void ShowOrLog(NoticePresenter* presenter, const Notification& notice)
{
    // A lambda, so the text is built only when something gets logged.
    const auto what = [&] { return NoticeTable::Describe(notice); };
    if (!presenter) {
        Log::Info("Notification due, no way to show it: " + what());
        return;
    }
    try {
        presenter->Show(notice);
    } catch (const std::exception& e) {
        Log::Error("Notification " + what() + " not shown: " + e.what());
    } catch (...) {
        Log::Error("Notification " + what() + " not shown");
    }
}

}  // namespace engine
