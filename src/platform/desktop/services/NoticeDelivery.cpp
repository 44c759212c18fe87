/*
 * Delivers one stored notice in a run of its own, started from the command line. Run parses the
 * arguments, adds a log file if the data folder exists, and hands Deliver the settings database
 * with a callback that can start another systemd timer. Deliver claims the row, shows it, then
 * finishes the claim with the result. That order matters: the row leaves the table only once the
 * notice has been dealt with, so a failed showing leaves it pending. RetryCommand writes the same
 * argument form that Parse reads, so a retry comes back through Run.
 */
#include "platform/desktop/services/NoticeDelivery.h"

#include <sqlite3.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <memory>
#include <system_error>

#include "platform/Log.h"
#include "platform/desktop/services/RunProgram.h"
#include "platform/desktop/services/StoredNotice.h"
#include "platform/desktop/store/AssetsFolder.h"
#include "platform/desktop/store/DataFolder.h"
#include "platform/desktop/store/FileLogSink.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// A timer fires at the whole second after the notice's time, within a second; this much early
// still counts as due, for a wall clock nudged in between.
constexpr int64_t EarlyMicroseconds = 60'000'000;

// The whole text must be the number: "12x" stops at the x and is refused, as are an empty text and
// a value too large for int. A leading minus is taken, a plus sign or a space is not.
std::optional<int> ParseId(std::string_view text)
{
    int id = 0;
    const char* end = text.data() + text.size();
    const auto [stop, ec] = std::from_chars(text.data(), end, id);
    if (text.empty() || ec != std::errc{} || stop != end) return std::nullopt;
    return id;
}

std::string NoticeName(int id)
{
    return "Notice " + std::to_string(id);
}

// Closes the connection on every way out.
struct Connection {
    sqlite3* Db = nullptr;
    // SQLite can hand out a connection even when opening fails, and that one must be closed too;
    // closing null does nothing.
    ~Connection() { sqlite3_close(Db); }
};

// The service manager expands "$NAME" in a command's arguments; "$$" stands for one "$".
std::string Literal(const std::string& argument)
{
    std::string out;
    for (char c : argument) {
        // Each character is copied and a dollar is then added once more, so "a$b" becomes "a$$b"
        // and reaches the program as "a$b" again.
        out += c;
        if (c == '$') out += '$';
    }
    return out;
}

}  // namespace

bool NoticeDelivery::Requested(int argc, const char* const* argv)
{
    // A null argv[1] has to be ruled out before the string_view is built, since that would read
    // through the pointer.
    return argc > 1 && argv[1] && std::string_view(argv[1]) == Flag;
}

std::optional<NoticeDelivery::Request> NoticeDelivery::Parse(const std::vector<std::string>& arguments,
                                                             std::string& error)
{
    Request request;
    if (arguments.size() < 2 || arguments[0] != Flag) {
        error = "usage: velkaro " + std::string(Flag) + " ID [--data-folder DIR]";
        return std::nullopt;
    }
    const std::optional<int> id = ParseId(arguments[1]);
    if (!id) {
        error = "the notice id must be a whole number, not \"" + arguments[1] + "\"";
        return std::nullopt;
    }
    request.Id = *id;
    // Options come in pairs of name and value. With three arguments, i is 2 and i + 1 reaches the
    // size, so a name without its value is refused. An empty folder is refused as well, because an
    // empty DataFolder means the usual one to Run. If the option is repeated, the last value wins.
    for (size_t i = 2; i < arguments.size(); i += 2) {
        if (arguments[i] != "--data-folder" || i + 1 >= arguments.size() || arguments[i + 1].empty()) {
            error =
                "unexpected \"" + arguments[i] + "\" (usage: velkaro " + std::string(Flag) + " ID [--data-folder DIR])";
            return std::nullopt;
        }
        request.DataFolder = arguments[i + 1];
    }
    return request;
}

NoticeDelivery::Outcome NoticeDelivery::Deliver(const fs::path& databaseFile, int id, const WallClock& clock,
                                                NoticePresenter& presenter, const Retry& retry)
{
    using Result = NoticeTable::Claim::Result;
    const std::string name = NoticeName(id);
    std::error_code ec;
    // With an error code passed in, a path that cannot be examined gives false here instead of
    // throwing.
    if (!fs::is_regular_file(databaseFile, ec)) {
        Log::Info(name + ": there is no settings file " + databaseFile.string() + "; nothing to show");
        return Outcome::Unreadable;
    }
    Connection c;
    // The reason is taken as a string, so SQLite's message is copied while the connection that
    // owns it is still open.
    auto unreadable = [&](const std::string& why) {
        Log::Error(name + " not shown: the settings file " + databaseFile.string() + " cannot be read (" + why +
                   "); it is left as it is");
        return Outcome::Unreadable;
    };
    // Read and write, never create; no journal or schema change: the running game owns those.
    if (sqlite3_open_v2(databaseFile.c_str(), &c.Db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return unreadable(c.Db ? sqlite3_errmsg(c.Db) : "out of memory");
    // A lock held by the running game is waited for up to five seconds before a statement fails as
    // busy.
    sqlite3_busy_timeout(c.Db, 5000);  // no window waits for this run

    // The clock is read once, so the claim and the later retry decision judge the same instant. At
    // 14:00:00 the limit passed for being due is 14:01:00.
    const int64_t now = clock.Now().MicrosecondsSinceEpoch();
    const NoticeTable::Claim claim = NoticeTable::ClaimDue(c.Db, id, now + EarlyMicroseconds, now);
    // Each result but Claimed returns from inside the switch, so the code after it can rely on
    // holding the claim.
    switch (claim.Outcome) {
        case Result::Claimed:
            break;
        case Result::NoTable:
            Log::Info(name + " is not pending (no notice was ever stored); nothing to show");
            return Outcome::NotPending;
        case Result::NotPending:
            Log::Info(name + " is not pending (cancelled or already shown); nothing to show");
            return Outcome::NotPending;
        case Result::NotYetDue:
            Log::Info(name + " is not due until " +
                      LocalDateTime::FromMicroseconds(claim.Row.Due).Format(StoredDateTimePattern) + "; left pending");
            return Outcome::NotYetDue;
        case Result::Unusable:
            Log::Error(name + " is not shown: its row in " + databaseFile.string() +
                       " holds no id or time the game writes (another program wrote it); it is left as it is");
            return Outcome::Unusable;
        case Result::Failed:
            return unreadable(claim.Error);
    }
    // ShowOrLog turns an exception from the presenter into NotShown, so Finish is still reached
    // and the claim gets its result.
    const ShowOutcome shown = ShowOrLog(&presenter, claim.Row.Notice);
    // OnlyLogged counts as done too: the row is finished like a shown one, and the caller gets
    // Outcome::Shown.
    const bool done = shown != ShowOutcome::NotShown;
    if (!NoticeTable::Finish(c.Db, claim, done))
        Log::Error(name + ": the settings file could not be brought up to date (" + std::string(sqlite3_errmsg(c.Db)) +
                   "); the notice comes due again in two minutes");
    if (done) return Outcome::Shown;
    if (retry && NoticeTable::WorthRetrying(claim.Row.Due, now)) {
        Log::Info(name + " stays pending and is tried again in five minutes");
        // The table keeps the delay in microseconds and the callback takes seconds.
        retry(id, NoticeTable::RetryMicroseconds / 1e6);
    } else {
        Log::Info(name + " stays pending; it is not tried again, an hour after its time");
    }
    return Outcome::NotShown;
}

std::vector<std::string> NoticeDelivery::RetryCommand(const fs::path& program, const fs::path& dataFolder, int id,
                                                      double seconds)
{
    // A unit of its own: the notice's first timer is still loaded while its run asks for this.
    const auto stamp =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    // The seconds stamp keeps the unit names of successive retries of one id apart. The delay is
    // rounded up to whole seconds, so 300.0 gives "300s" and 0.2 gives "1s", never an earlier
    // start. The "--" ends systemd-run's own options; without it the flag after the program could
    // be taken for one of them. Only the two paths can hold a dollar sign, so only they go through
    // Literal.
    return {"systemd-run",
            "--user",
            "--quiet",
            "--collect",
            "--unit=velkaro-notice-" + std::to_string(id) + "-retry-" + std::to_string(stamp),
            "--description=Velkaro notice (tried again)",
            "--on-active=" + std::to_string(static_cast<long long>(std::ceil(seconds))) + "s",
            "--timer-property=AccuracySec=1s",
            "--timer-property=RemainAfterElapse=no",
            "--",
            Literal(program.string()),
            std::string(Flag),
            std::to_string(id),
            "--data-folder",
            Literal(dataFolder.string())};
}

int NoticeDelivery::Run(int argc, const char* const* argv, const WallClock& clock, NoticePresenter& presenter)
{
    std::vector<std::string> arguments;
    // The program's name is skipped, which puts the flag at index 0, where Parse expects it. A
    // null entry becomes an empty string.
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i] ? argv[i] : "");
    std::string error;
    const std::optional<Request> request = Parse(arguments, error);
    if (!request) {
        Log::Error("velkaro: " + error);
        return 2;
    }
    const fs::path folder = request->DataFolder.empty() ? DataFolderPath() : request->DataFolder;
    std::shared_ptr<FileLogSink> file;
    std::error_code ec;
    // The folder is not created for the log's sake: without it, messages go only to the sinks
    // already set up.
    if (fs::is_directory(folder, ec)) {
        file = std::make_shared<FileLogSink>(folder / "velkaro.log");
        Log::AddSink(file);
    }
    const fs::path program = ExecutablePath();
    // Captures by reference, which holds because Deliver calls it before returning and does not
    // keep it. Failing to set the timer is only logged; the notice is still pending in the table.
    const auto retry = [&](int id, double seconds) {
        if (program.empty()) return Log::Info(NoticeName(id) + " gets no second timer: the program cannot be found");
        const ProgramResult result = RunProgram(RetryCommand(program, folder, id, seconds), 10.0);
        if (!result.Succeeded()) Log::Info(NoticeName(id) + " gets no second timer: systemd-run " + result.Describe());
    };
    // The outcome is not used: Deliver has logged it, and the exit code stays 0 for each of them.
    Deliver(folder / "settings.db", request->Id, clock, presenter, retry);
    if (file) Log::RemoveSink(file);
    return 0;
}

}  // namespace engine
