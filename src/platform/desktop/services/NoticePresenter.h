// NoticePresenter: puts one notice on the desktop now. The notification scheduler keeps the
// notices and their times; a presenter only shows. Show() runs on the scheduler's delivery
// thread (never the main thread, so a slow notification service never stalls a frame), or in
// the delivery run a notice's timer starts (NoticeDelivery.h); it logs its own failures and does
// not throw.
//
// What it says back decides what happens to the notice's row: Shown and OnlyLogged end the
// notice (there is no way to show it on this desktop, and never will be in this run: it was
// logged instead); NotShown keeps it pending, to be tried again (a notification service that did
// not answer now may answer later).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/services/NotificationScheduler.h"

namespace engine {

enum class ShowOutcome { Shown, OnlyLogged, NotShown };

class NoticePresenter {
public:
    virtual ~NoticePresenter() = default;
    virtual ShowOutcome Show(const Notification& notice) = 0;
};

// Shows `notice` through `presenter`; with none it is logged (OnlyLogged), and one that throws
// after all is logged too (NotShown).
ShowOutcome ShowOrLog(NoticePresenter* presenter, const Notification& notice);

// Text from a notice made fit to hand to a notification service: well-formed UTF-8 (each byte
// that is not becomes U+FFFD), no control characters (a line break stays in a message, and
// becomes a space in a title, as every other control character does), cut at `maxChars`
// characters with an ellipsis. A notice's text may come back from disk, where another program
// may have written anything.
std::string FitNoticeText(std::string_view text, size_t maxChars, bool keepLineBreaks);
inline constexpr size_t MaxNoticeTitleChars = 80;     // a title is one short line
inline constexpr size_t MaxNoticeMessageChars = 400;  // a few lines of a notification bubble

}  // namespace engine
