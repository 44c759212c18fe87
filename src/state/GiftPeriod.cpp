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
    if (const std::optional<engine::LocalDateTime> start =
            engine::LocalDateTime::Parse(stored, engine::StoredDateTimePattern))
        return *start;
    if (!stored.empty())
        engine::Log::Error("Unreadable gift time \"" + stored + "\" in " + std::string(PrefsName::LastGiftTime) +
                           "; a new gift period starts now");
    const engine::LocalDateTime now = engine::Now();
    StoreStart(now);
    // What was stored, read back: the period starts at the whole second, as any other does.
    return engine::LocalDateTime::Parse(Globals::LastGiftTime(), engine::StoredDateTimePattern).value_or(now);
}

engine::LocalDateTime ReadEnd()
{
    return ReadStart().AddHours(Globals::FreeGiftTimeInHours);
}

}  // namespace velkaro::GiftPeriod
