// NoticeDelivery: the game's delivery run,
//     velkaro --deliver-notice ID [--data-folder DIR]
// started by a notice's systemd timer at the notice's time (SystemdNoticeTimers.h), whether or
// not the game is running. It opens no window and takes no data-folder lock (a running game may
// hold it). It opens settings.db, never creating it, claims the one notice if it is pending and
// due, shows it through the presenter, and only then takes it out of the table (StoredNotice.h),
// so the running game (which shows notices the same way) and the timer never both show it.
//
// A notice no notification service showed stays pending with its own time, and the run asks for
// one more timer, NoticeTable::RetryMicroseconds later, as long as that is within an hour of the
// notice's time. An unknown, cancelled or already shown id finds nothing; a notice not yet due (a
// timer left from a notice scheduled again) stays pending; a row with a time that is not one, or
// a missing, damaged or busy file, is left exactly as it is. Each of these is logged and ends the
// run quietly (exit 0).
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Clock.h"
#include "platform/desktop/services/NoticePresenter.h"

namespace engine {

class NoticeDelivery {
public:
    static constexpr std::string_view Flag = "--deliver-notice";

    struct Request {
        int Id = 0;
        std::filesystem::path DataFolder;  // else the usual data folder
    };
    enum class Outcome { Shown, NotShown, NotPending, NotYetDue, Unusable, Unreadable };
    // Asks for notice `id` to be delivered again `seconds` from now.
    using Retry = std::function<void(int id, double seconds)>;

    // True when the program was started for a delivery (its first argument is the flag).
    static bool Requested(int argc, const char* const* argv);
    // `arguments`: everything after the program's name. Nullopt, with `error`, when malformed.
    static std::optional<Request> Parse(const std::vector<std::string>& arguments, std::string& error);
    // Claims notice `id` in `databaseFile` if it is due by the clock, shows it and removes it;
    // NotShown: it stays pending, and `retry` (if any) was asked for another try when one is due.
    static Outcome Deliver(const std::filesystem::path& databaseFile, int id, const WallClock& clock,
                           NoticePresenter& presenter, const Retry& retry = {});
    // The whole run: parse, log also to the data folder's log (if the folder exists), deliver,
    // with a retry through a systemd user timer. Returns the exit code: 0, or 2 for a malformed
    // command line.
    static int Run(int argc, const char* const* argv, const WallClock& clock, NoticePresenter& presenter);
    // The command that asks systemd for another delivery run of notice `id` `seconds` from now.
    static std::vector<std::string> RetryCommand(const std::filesystem::path& program,
                                                 const std::filesystem::path& dataFolder, int id, double seconds);
};

}  // namespace engine
