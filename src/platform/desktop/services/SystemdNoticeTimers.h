// SystemdNoticeTimers: lets the desktop show a notice while the game is closed. Each pending
// notice gets a transient systemd user timer, "velkaro-notice-ID", due at the notice's time; its
// service runs this game's own program as
//     <program> --deliver-notice ID --data-folder <folder>
// which shows the notice if it is still pending in settings.db (NoticeDelivery.h). The notices
// table stays the one record of what is pending: a timer whose notice was cancelled or already
// shown finds nothing and shows nothing, so a timer that could not be stopped does no harm.
//
// Commands go to `systemd-run --user` and `systemctl --user` (found on PATH), started with their
// arguments as a list (RunProgram.h): no shell, and the unit name carries only the numeric id;
// a notice's title and text never leave the database. They run in order on a worker thread of
// this object (SerialWorker.h), so a slow session bus never stalls a frame.
//
// A timer of the same name left from before (systemd-run says the unit exists) is stopped and
// asked for once more. Without a systemd user session (no systemd-run, or it fails or hangs, or
// that second try fails too), the first failure is logged once and nothing more is asked for this
// run: notices are then shown only while the game runs, as the scheduler does anyway.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/LocalDateTime.h"
#include "platform/desktop/services/SerialWorker.h"

namespace engine {

class SystemdNoticeTimers {
public:
    struct Options {
        std::filesystem::path Program;     // absolute (ExecutablePath()); empty: no timers (logged)
        std::filesystem::path DataFolder;  // passed on to the delivery
        double CommandTimeoutSeconds = 10.0;
    };
    explicit SystemdNoticeTimers(Options options) : theOptions(std::move(options)) {}
    // Runs what is still queued (a teaser asked for just before quitting still gets its timer),
    // each command bounded by its time-out, then stops.
    ~SystemdNoticeTimers() = default;
    SystemdNoticeTimers(const SystemdNoticeTimers&) = delete;
    SystemdNoticeTimers& operator=(const SystemdNoticeTimers&) = delete;

    // Asks for the timer of notice `id` at local time `due`; `replacing`: first stops a timer of
    // that id left from before (a restart, a notice scheduled again). Returns at once.
    void Arm(int id, LocalDateTime due, bool replacing);
    void Disarm(int id);                              // stops and removes the timer of notice `id`; returns at once
    void WaitUntilIdle() { worker.WaitUntilIdle(); }  // every command asked so far has run

    static std::string UnitName(int id);  // "velkaro-notice-ID"
    // `due` (local wall-clock time) as a calendar time for systemd in UTC, "YYYY-MM-DD HH:MM:SS
    // UTC", rounded up to the whole second, so that a change of summer time in between cannot
    // move it; a local time that the change to summer time skips is read in winter time (02:30
    // comes at 03:30). Nullopt when the time cannot be converted.
    static std::optional<std::string> CalendarTime(LocalDateTime due);

private:
    // Worker thread only, like the two flags below.
    void RunArm(int id, LocalDateTime due, bool replacing);
    void RunDisarm(int id);
    void GiveUp(const std::string& why);

    const Options theOptions;
    bool unavailable = false;  // systemd-run failed once: nothing more is asked
    bool announced = false;    // the first timer was logged
    SerialWorker worker;       // last: it runs what is queued before the rest goes
};

}  // namespace engine
