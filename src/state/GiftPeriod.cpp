/*
 * Turns the stored gift time into a usable period start and derives the period's end from it.
 * Reading can also write: ReadStart replaces an unusable value through StoreStart, so the next
 * read finds a good one and the fault is not logged again.
 */
#include "state/GiftPeriod.h"

#include <optional>
#include <string>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "state/Globals.h"

namespace velkaro::GiftPeriod {

void StoreStart(const engine::LocalDateTime& now)
{
    Globals::SetLastGiftTime(now.Format(engine::StoredDateTimePattern));
}

engine::LocalDateTime ReadStart()
{
    const std::string stored = Globals::LastGiftTime();
    const engine::LocalDateTime now = engine::Now();
    const std::optional<engine::LocalDateTime> start =
        engine::LocalDateTime::Parse(stored, engine::StoredDateTimePattern);
    // A period begun at 10:00:00 and read at 10:00:05 gives -5 and stands; read at 09:59:58, after
    // the clock was set back, it gives 2 and is replaced.
    if (start && *start - now <= 0.0) return *start;
    if (start)
        engine::Log::Error("The gift time " + engine::Log::Quote(stored) + " in " +
                           std::string(PrefsName::LastGiftTime) + " is later than now; a new gift period starts now");
    else if (!stored.empty())
        engine::Log::Error("Unreadable gift time " + engine::Log::Quote(stored) + " in " +
                           std::string(PrefsName::LastGiftTime) + "; a new gift period starts now");
    StoreStart(now);
    // What was stored, read back: the period starts at the whole second, as any other does.
    return engine::LocalDateTime::Parse(Globals::LastGiftTime(), engine::StoredDateTimePattern).value_or(now);
}

// Worked out anew on each call, and may store a new start on the way, as ReadStart does.
engine::LocalDateTime ReadEnd()
{
    return ReadStart().AddHours(Globals::FreeGiftTimeInHours);
}

}  // namespace velkaro::GiftPeriod
