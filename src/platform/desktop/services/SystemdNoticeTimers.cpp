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
    std::string out;
    for (char c : argument) {
        out += c;
        if (c == '$') out += '$';
    }
    return out;
}

}  // namespace

SystemdNoticeTimers::SystemdNoticeTimers(Options options) : options_(std::move(options)) {}

SystemdNoticeTimers::~SystemdNoticeTimers()
{
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    if (worker_.joinable()) worker_.join();
}

std::string SystemdNoticeTimers::UnitName(int id)
{
    return "velkaro-notice-" + std::to_string(id);
}

std::optional<std::string> SystemdNoticeTimers::CalendarTime(LocalDateTime due)
{
    std::tm local{};
    local.tm_year = due.Year() - 1900;
    local.tm_mon = due.Month() - 1;
    local.tm_mday = due.Day();
    local.tm_hour = due.Hour();
    local.tm_min = due.Minute();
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
    Push({true, id, due, replacing});
}

void SystemdNoticeTimers::Disarm(int id)
{
    Push({false, id, {}, false});
}

void SystemdNoticeTimers::Push(Command command)
{
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(command);
        if (!worker_.joinable()) worker_ = std::thread([this] { WorkLoop(); });
    }
    wake_.notify_one();
}

void SystemdNoticeTimers::WaitUntilIdle()
{
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [&] { return queue_.empty() && !running_; });
}

// ---- worker thread ----------------------------------------------------------------------

void SystemdNoticeTimers::WorkLoop()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || !queue_.empty(); });
        if (queue_.empty()) return;  // stopping, and everything asked for has run
        const Command command = queue_.front();
        queue_.pop_front();
        running_ = true;
        lock.unlock();
        Run(command);
        lock.lock();
        running_ = false;
        if (queue_.empty()) idle_.notify_all();
    }
}

void SystemdNoticeTimers::Run(const Command& command)
{
    if (unavailable_) return;
    if (!command.Arm) {
        Stop(command.Id);
        return;
    }
    if (options_.Program.empty()) return GiveUp("the game's own program cannot be found");
    const std::optional<std::string> when = CalendarTime(command.Due);
    if (!when) {
        Log::Error("Notice " + std::to_string(command.Id) +
                   " has a time with no timer: " + command.Due.Format(StoredDateTimePattern));
        return;
    }
    if (command.Replacing)
        RunProgram({"systemctl", "--user", "stop", UnitName(command.Id) + ".timer"},
                   options_.CommandTimeoutSeconds);  // usually nothing was left

    const std::string id = std::to_string(command.Id);
    const ProgramResult result =
        RunProgram({"systemd-run", "--user", "--quiet", "--collect", "--unit=" + UnitName(command.Id),
                    "--description=Velkaro notice", "--on-calendar=" + *when, "--timer-property=AccuracySec=1s",
                    "--timer-property=RemainAfterElapse=no", "--", Literal(options_.Program.string()),
                    "--deliver-notice", id, "--data-folder", Literal(options_.DataFolder.string())},
                   options_.CommandTimeoutSeconds);
    if (!result.Succeeded()) return GiveUp("systemd-run " + result.Describe());
    if (!announced_) Log::Info("Notices come at their time also while the game is closed (systemd user timers)");
    announced_ = true;
}

void SystemdNoticeTimers::GiveUp(const std::string& why)
{
    unavailable_ = true;
    Log::Info("Notices are shown only while the game runs: no systemd user session (" + why + ")");
}

void SystemdNoticeTimers::Stop(int id)
{
    const ProgramResult result =
        RunProgram({"systemctl", "--user", "stop", UnitName(id) + ".timer"}, options_.CommandTimeoutSeconds);
    if (!result.Succeeded())
        Log::Info("The timer of notice " + std::to_string(id) + " was not stopped (systemctl " + result.Describe() +
                  "); it will find nothing to show");
}

}  // namespace engine
