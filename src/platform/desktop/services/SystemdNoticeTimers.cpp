/*
 * Turns requests for a notice's timer into systemd commands. Arm and Disarm only post a job;
 * RunArm and RunDisarm do the work on the worker thread, which is why the two flags need no lock.
 * RunArm converts the local time to UTC, stops an old timer when replacing, then starts
 * systemd-run, a second time if the unit name was taken. If it still fails, GiveUp sets a flag
 * that makes each later job return at once.
 */
#include "platform/desktop/services/SystemdNoticeTimers.h"

#include <ctime>
#include <vector>

#include "platform/Log.h"
#include "platform/desktop/services/RunProgram.h"

namespace engine {

namespace {

// The service manager expands "$NAME" in a command's arguments; "$$" stands for one "$".
std::string Literal(const std::string& argument)
{
    // A path such as /games/$HOME goes out as /games/$$HOME, which the service manager turns back
    // into the single dollar sign; undoubled, the variable's value would take its place.
    std::string out;
    for (char c : argument) {
        out += c;
        if (c == '$') out += '$';
    }
    return out;
}

// systemd-run refuses a unit name in use: "Unit velkaro-notice-5.timer was already loaded or has a
// fragment file", or "... already exists".
bool NamedUnitExists(const ProgramResult& result)
{
    // A command that never started or ran into its time-out says nothing about the name, so only a
    // real exit with an error code has its text searched, for the one word both messages share.
    return result.Started && !result.TimedOut && result.ExitCode > 0 &&
           result.Error.find("already") != std::string::npos;
}

}  // namespace

std::string SystemdNoticeTimers::UnitName(int id)
{
    return "velkaro-notice-" + std::to_string(id);
}

std::optional<std::string> SystemdNoticeTimers::CalendarTime(LocalDateTime due)
{
    std::tm local{};
    // std::tm counts years from 1900 and months from 0: July 2025 is stored as 125 and 6.
    local.tm_year = due.Year() - 1900;
    local.tm_mon = due.Month() - 1;
    local.tm_mday = due.Day();
    local.tm_hour = due.Hour();
    local.tm_min = due.Minute();
    // A fraction moves up to the next second, so the timer is not asked for ahead of the notice.
    // The sum may reach 60: 23:59:59.5 gives second 60, which mktime carries into 00:00:00 of the
    // next day.
    local.tm_sec = due.Second() + (due.Microsecond() > 0 ? 1 : 0);
    local.tm_isdst = -1;  // whichever applies at that time
    const std::time_t instant = std::mktime(&local);
    std::tm utc{};
    if (instant == static_cast<std::time_t>(-1) || !gmtime_r(&instant, &utc)) return std::nullopt;
    char text[40];
    if (std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &utc) == 0) return std::nullopt;
    return std::string(text);
}

// ---- any thread -------------------------------------------------------------------------

void SystemdNoticeTimers::Arm(int id, LocalDateTime due, bool replacing)
{
    worker.Post([this, id, due, replacing] { RunArm(id, due, replacing); });
}

void SystemdNoticeTimers::Disarm(int id)
{
    worker.Post([this, id] { RunDisarm(id); });
}

// ---- worker thread ----------------------------------------------------------------------

void SystemdNoticeTimers::RunArm(int id, LocalDateTime due, bool replacing)
{
    if (unavailable) return;
    if (theOptions.Program.empty()) return GiveUp("the game's own program cannot be found");
    const std::optional<std::string> when = CalendarTime(due);
    // Only this notice goes without a timer: a time that cannot be converted says nothing about
    // the session, so `unavailable` stays false.
    if (!when) {
        Log::Error("Notice " + std::to_string(id) + " has a time with no timer: " + due.Format(StoredDateTimePattern));
        return;
    }
    const std::string unit = UnitName(id);
    // The result is not looked at: stopping fails when there is no such timer, and a name still
    // taken shows up in the systemd-run below.
    if (replacing)  // usually nothing was left
        RunProgram({"systemctl", "--user", "stop", unit + ".timer"}, theOptions.CommandTimeoutSeconds);

    // The name must come free by itself once the notice has had its turn: --collect unloads the
    // service even if it failed, and RemainAfterElapse=no does so for the elapsed timer. Without
    // AccuracySec, systemd may fire up to a minute late.
    const std::vector<std::string> run = {"systemd-run",
                                          "--user",
                                          "--quiet",
                                          "--collect",
                                          "--unit=" + unit,
                                          "--description=Velkaro notice",
                                          "--on-calendar=" + *when,
                                          "--timer-property=AccuracySec=1s",
                                          "--timer-property=RemainAfterElapse=no",
                                          "--",
                                          Literal(theOptions.Program.string()),
                                          "--deliver-notice",
                                          std::to_string(id),
                                          "--data-folder",
                                          Literal(theOptions.DataFolder.string())};
    ProgramResult result = RunProgram(run, theOptions.CommandTimeoutSeconds);
    if (!result.Succeeded() && NamedUnitExists(result)) {
        // Left from another run (an id drawn again, a game killed before it stopped its timer):
        // the session works, only the name is taken. Stopped, the name is free once more.
        Log::Info("The timer of notice " + std::to_string(id) + " was there already (" + result.Describe() +
                  "); it is replaced");
        // systemd-run makes a service beside the timer, so a leftover of either can hold the name;
        // the stop for `replacing` covers the timer alone.
        RunProgram({"systemctl", "--user", "stop", unit + ".timer", unit + ".service"},
                   theOptions.CommandTimeoutSeconds);
        result = RunProgram(run, theOptions.CommandTimeoutSeconds);
    }
    if (!result.Succeeded()) return GiveUp("systemd-run " + result.Describe());
    if (!announced) Log::Info("Notices come at their time also while the game is closed (systemd user timers)");
    announced = true;
}

void SystemdNoticeTimers::RunDisarm(int id)
{
    if (unavailable) return;
    // A failed stop does not lead to GiveUp, because a timer that has already fired is unloaded
    // and cannot be stopped any more.
    const ProgramResult result =
        RunProgram({"systemctl", "--user", "stop", UnitName(id) + ".timer"}, theOptions.CommandTimeoutSeconds);
    if (!result.Succeeded())
        Log::Info("The timer of notice " + std::to_string(id) + " was not stopped (systemctl " + result.Describe() +
                  "); it will find nothing to show");
}

void SystemdNoticeTimers::GiveUp(const std::string& why)
{
    unavailable = true;
    Log::Info("Notices are shown only while the game runs: no systemd user session (" + why + ")");
}

}  // namespace engine
