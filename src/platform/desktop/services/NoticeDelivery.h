// NoticeDelivery: the game's delivery run,
//     velkaro --deliver-notice ID [--data-folder DIR]
// started by a notice's systemd timer at the notice's time (SystemdNoticeTimers.h), whether or
// not the game is running. It opens no window and takes no data-folder lock (a running game may
// hold it). It opens settings.db, never creating it, takes the one notice out of the table if it
// is pending and due, and shows it through the presenter: taking the row is what marks the
// notice shown, in one statement, so the running game (which takes rows the same way) and the
// timer never both show it. An unknown, cancelled or already shown id finds nothing; a notice not
// yet due (a timer left from a notice scheduled again) stays pending; a missing, damaged or busy
// file is left exactly as it is. Each of these is logged and ends the run quietly (exit 0).
#pragma once

#include <filesystem>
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
    enum class Outcome { Shown, NotPending, NotYetDue, Unreadable };

    // True when the program was started for a delivery (its first argument is the flag).
    static bool Requested(int argc, const char* const* argv);
    // `arguments`: everything after the program's name. Nullopt, with `error`, when malformed.
    static std::optional<Request> Parse(const std::vector<std::string>& arguments, std::string& error);
    // Takes notice `id` out of `databaseFile` if it is due by the clock, and shows it.
    static Outcome Deliver(const std::filesystem::path& databaseFile, int id, const WallClock& clock,
                           NoticePresenter& presenter);
    // The whole run: parse, log also to the data folder's log (if the folder exists), deliver.
    // Returns the exit code: 0, or 2 for a malformed command line.
    static int Run(int argc, const char* const* argv, const WallClock& clock, NoticePresenter& presenter);
};

}  // namespace engine
