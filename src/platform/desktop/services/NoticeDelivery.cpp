/*
 * Delivers one stored notice from a command line that names its id. Run parses the arguments,
 * picks the data folder, logs to a file there if the folder exists and calls Deliver. Deliver
 * takes the notice out of the database if it is due, closes the connection and only then hands the
 * notice to the presenter. When nothing was taken, a second query tells a notice that is still
 * waiting from one that is gone. Each result is logged, as the exit code does not carry it.
 */
#include "platform/desktop/services/NoticeDelivery.h"

#include <sqlite3.h>

#include <charconv>
#include <memory>
#include <system_error>

#include "platform/Log.h"
#include "platform/desktop/services/StoredNotice.h"
#include "platform/desktop/store/DataFolder.h"
#include "platform/desktop/store/FileLogSink.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// A timer fires at the whole second after the notice's time, within a second; this much early
// still counts as due, for a wall clock nudged in between.
constexpr int64_t EarlyMicroseconds = 60'000'000;

// The whole text must be one int: "12" gives 12 and "-3" gives -3, while "12x" stops before the
// end, "+5" is not accepted by from_chars and 99999999999 is out of range, so all three give
// nullopt.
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
    // Closing a null handle does nothing in SQLite, so this also suits a failed open and a
    // connection that Deliver has already closed.
    ~Connection() { sqlite3_close(Db); }
};

// Runs `sql` for `id` (and `due`): the first row, if any, goes to `onRow`; false on an error.
template <typename OnRow>
bool Query(sqlite3* db, const char* sql, int id, int64_t due, OnRow onRow)
{
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) return false;
    sqlite3_bind_int(s, 1, id);
    // `due` is bound only when the statement has a second parameter, so a query by id alone can
    // pass any value for it.
    if (sqlite3_bind_parameter_count(s) > 1) sqlite3_bind_int64(s, 2, due);
    int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) {
        onRow(s);
        rc = sqlite3_step(s);  // a DELETE ... RETURNING is done only when it has run to its end
    }
    sqlite3_finalize(s);
    // Anything but a clean end counts as an error, even after onRow has run: a second row or a
    // failure in the second step gives false. Callers must therefore test the result before using
    // what onRow stored.
    return rc == SQLITE_DONE;
}

}  // namespace

bool NoticeDelivery::Requested(int argc, const char* const* argv)
{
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
    // Options come in pairs from index 2, and the bounds test precedes the read of the value. If
    // --data-folder is repeated, the last one wins.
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
                                                NoticePresenter& presenter)
{
    const std::string name = NoticeName(id);
    std::error_code ec;
    if (!fs::is_regular_file(databaseFile, ec)) {
        Log::Info(name + ": there is no settings file " + databaseFile.string() + "; nothing to show");
        return Outcome::Unreadable;
    }
    Connection c;
    // Reads the connection's latest error, so it must be called right after the failing step and
    // before the connection is closed.
    auto unreadable = [&] {
        Log::Error(name + " not shown: the settings file " + databaseFile.string() + " cannot be read (" +
                   (c.Db ? sqlite3_errmsg(c.Db) : "out of memory") + "); it is left as it is");
        return Outcome::Unreadable;
    };
    // Read and write, never create; no journal or schema change: the running game owns those.
    if (sqlite3_open_v2(databaseFile.c_str(), &c.Db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) return unreadable();
    // If the game holds a lock, SQLite keeps retrying for up to five seconds before the query
    // fails.
    sqlite3_busy_timeout(c.Db, 5000);

    const int64_t now = clock.Now().MicrosecondsSinceEpoch();
    std::optional<StoredNotice> taken;
    // The cutoff lies 60 seconds ahead: at 12:00:00 the query gets 12:01:00, so a notice due at
    // 12:00:30 is already taken, while one due at 13:00 stays.
    if (!Query(c.Db, NoticeTable::TakeDue, id, now + EarlyMicroseconds,
               [&](sqlite3_stmt* s) { taken = NoticeTable::Read(s); })) {
        // SQLite reports a missing table with its general error code, so only the message text
        // tells this harmless case from a real failure.
        if (std::string_view(sqlite3_errmsg(c.Db)).starts_with("no such table")) {
            Log::Info(name + " is not pending (no notice was ever stored); nothing to show");
            return Outcome::NotPending;
        }
        return unreadable();
    }
    if (!taken) {
        std::optional<int64_t> due;
        if (!Query(c.Db, NoticeTable::SelectDue, id, 0, [&](sqlite3_stmt* s) { due = sqlite3_column_int64(s, 0); }))
            return unreadable();
        if (due) {
            Log::Info(name + " is not due until " +
                      LocalDateTime::FromMicroseconds(*due).Format(StoredDateTimePattern) + "; left pending");
            return Outcome::NotYetDue;
        }
        Log::Info(name + " is not pending (cancelled or already shown); nothing to show");
        return Outcome::NotPending;
    }
    sqlite3_close(c.Db);  // the file is free before the notification service is asked
    // Without this the destructor of Connection would close the same handle a second time.
    c.Db = nullptr;
    ShowOrLog(&presenter, taken->Notice);
    return Outcome::Shown;
}

int NoticeDelivery::Run(int argc, const char* const* argv, const WallClock& clock, NoticePresenter& presenter)
{
    std::vector<std::string> arguments;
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
    // A missing folder is not created just for a log; Deliver then finds no settings file and says
    // so.
    if (fs::is_directory(folder, ec)) {
        file = std::make_shared<FileLogSink>(folder / "velkaro.log");
        Log::AddSink(file);
    }
    Deliver(folder / "settings.db", request->Id, clock, presenter);
    if (file) Log::RemoveSink(file);
    // Zero means only that the arguments were understood, whatever the outcome of the delivery;
    // bad arguments give 2.
    return 0;
}

}  // namespace engine
