// GiftPeriod: the start of the current daily-gift period, kept in Globals::LastGiftTime as
// "dd-MM-yyyy HH:mm:ss" local time. The gift clock (Globals) and the gift screen
// (DailyGiftHandler) both read it through here, so they agree on what an unreadable value means.
//
// Design rule: a stored time that cannot be read, or that lies later than now (a clock once set
// ahead, "31-12-9999 23:59:59"), is treated as never set. The current time is stored in its
// place and the fault is logged, so such a value starts a fresh period instead of keeping the
// gift shut for good.
#pragma once

#include "platform/LocalDateTime.h"

namespace velkaro::GiftPeriod {

// Stores `now` (to the whole second) as the start of a new period.
void StoreStart(const engine::LocalDateTime& now);
// The stored start; "", an unreadable value or one later than now stores the current local time
// first and returns it.
engine::LocalDateTime ReadStart();
// ReadStart() plus FreeGiftTimeInHours hours: when the next gift becomes ready.
engine::LocalDateTime ReadEnd();

}  // namespace velkaro::GiftPeriod
