/*
 * Turns notices into rows of the notifications table and back, and settles which process may show
 * one. ClaimDue reads the row inside a write transaction and moves its due time into the future as
 * a hold. The caller then shows the notice and passes the same claim to Finish, which deletes the
 * row or gives it its old time back. The hold time doubles as proof of ownership: Finish touches
 * the row only while it still carries that value.
 */
#include "platform/desktop/services/StoredNotice.h"

#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string_view>

#include "platform/LocalDateTime.h"
#include "platform/Log.h"

namespace engine::NoticeTable {

// Read and Bind rely on this order: Read counts columns from 0, Bind counts parameters from 1, so
// title is column 2 there and parameter 3 here. A new column also needs a place in Create and in
// Insert's VALUES.
#define VELKARO_NOTICE_COLUMNS \
    "id, due, title, message, ticker, sound, vibrate, light, icon, red, green, blue, alpha, large_icon"

const char* const Create =
    "CREATE TABLE IF NOT EXISTS notifications("
    "id INTEGER PRIMARY KEY NOT NULL, due INTEGER NOT NULL, title TEXT NOT NULL, message TEXT NOT NULL, "
    "ticker TEXT NOT NULL, sound INTEGER NOT NULL, vibrate INTEGER NOT NULL, light INTEGER NOT NULL, "
    "icon INTEGER NOT NULL, red REAL NOT NULL, green REAL NOT NULL, blue REAL NOT NULL, alpha REAL NOT NULL, "
    "large_icon TEXT NOT NULL)";
const char* const SelectAll = "SELECT " VELKARO_NOTICE_COLUMNS " FROM notifications";
const char* const Insert = "INSERT OR REPLACE INTO notifications(" VELKARO_NOTICE_COLUMNS
                           ") VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14)";
const char* const Delete = "DELETE FROM notifications WHERE id = ?1";
const char* const SelectOne = "SELECT " VELKARO_NOTICE_COLUMNS " FROM notifications WHERE id = ?1";
// The test on due keeps a late writer from moving a row that was scheduled anew under the same id.
const char* const MoveDue = "UPDATE notifications SET due = ?3 WHERE id = ?1 AND due = ?2";
const char* const DeleteHeld = "DELETE FROM notifications WHERE id = ?1 AND due = ?2";

#undef VELKARO_NOTICE_COLUMNS

namespace {

std::string Text(sqlite3_stmt* s, int column)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
    // The byte count keeps text with a zero byte inside whole; NULL becomes an empty string.
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(s, column))) : std::string();
}

// A colour channel read back from disk: 0..1, whatever the row holds.
float Channel(sqlite3_stmt* s, int column)
{
    const double v = sqlite3_column_double(s, column);
    // 1.7 becomes 1 and -0.5 becomes 0, but an infinity of either sign becomes 1.
    return std::isfinite(v) ? static_cast<float>(std::clamp(v, 0.0, 1.0)) : 1.0f;
}

void BindText(sqlite3_stmt* s, int index, const std::string& text)
{
    // SQLITE_STATIC makes no copy, so the notice must stay alive and unchanged until the statement
    // has been stepped.
    sqlite3_bind_text(s, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

}  // namespace

std::optional<StoredNotice> Read(sqlite3_stmt* s)
{
    const sqlite3_int64 id = sqlite3_column_int64(s, 0);
    // Checked at 64 bits before the cast: 4294967297 would otherwise be cut to 1 and pass for
    // another notice.
    if (sqlite3_column_type(s, 0) != SQLITE_INTEGER || id < INT_MIN || id > INT_MAX) return std::nullopt;
    // A time as the game writes it: an integer LocalDateTime can hold (text such as
    // '-9223372036854775800 x' reads as a number at its start, and overflows any arithmetic).
    const sqlite3_int64 due = sqlite3_column_int64(s, 1);
    if (sqlite3_column_type(s, 1) != SQLITE_INTEGER || !LocalDateTime::InRange(due)) return std::nullopt;
    StoredNotice p;
    p.Notice.Id = static_cast<int>(id);
    p.Due = due;
    p.Notice.Title = Text(s, 2);
    p.Notice.Message = Text(s, 3);
    p.Notice.Ticker = Text(s, 4);
    p.Notice.Sound = sqlite3_column_int(s, 5) != 0;
    p.Notice.Vibrate = sqlite3_column_int(s, 6) != 0;
    p.Notice.Light = sqlite3_column_int(s, 7) != 0;
    const int icon = sqlite3_column_int(s, 8);
    // An unknown icon falls back to Bell; only a bad id or due time makes a row unusable.
    p.Notice.Icon = icon >= 0 && icon <= 5 ? static_cast<SmallIcon>(icon) : SmallIcon::Bell;
    p.Notice.IconColor = {Channel(s, 9), Channel(s, 10), Channel(s, 11), Channel(s, 12)};
    p.Notice.LargeIcon = Text(s, 13);
    return p;
}

void Bind(sqlite3_stmt* s, const StoredNotice& p)
{
    const Notification& n = p.Notice;
    sqlite3_bind_int(s, 1, n.Id);
    sqlite3_bind_int64(s, 2, p.Due);
    BindText(s, 3, n.Title);
    BindText(s, 4, n.Message);
    BindText(s, 5, n.Ticker);
    sqlite3_bind_int(s, 6, n.Sound ? 1 : 0);
    sqlite3_bind_int(s, 7, n.Vibrate ? 1 : 0);
    sqlite3_bind_int(s, 8, n.Light ? 1 : 0);
    sqlite3_bind_int(s, 9, static_cast<int>(n.Icon));
    sqlite3_bind_double(s, 10, n.IconColor.R);
    sqlite3_bind_double(s, 11, n.IconColor.G);
    sqlite3_bind_double(s, 12, n.IconColor.B);
    sqlite3_bind_double(s, 13, n.IconColor.A);
    BindText(s, 14, n.LargeIcon);
}

// ---- showing a notice ----------------------------------------------------------------------

namespace {

// A statement, finalized on every way out.
struct Statement {
    sqlite3_stmt* S = nullptr;
    Statement(sqlite3* db, const char* sql, int& rc) { rc = sqlite3_prepare_v2(db, sql, -1, &S, nullptr); }
    ~Statement() { sqlite3_finalize(S); }
};

// Runs a statement of MoveDue's or DeleteHeld's shape to its end.
bool Change(sqlite3* db, const char* sql, int id, int64_t held, int64_t due)
{
    int rc = SQLITE_OK;
    Statement change(db, sql, rc);
    if (rc != SQLITE_OK) return false;
    sqlite3_bind_int(change.S, 1, id);
    sqlite3_bind_int64(change.S, 2, held);
    // DeleteHeld has two parameters, so its due argument is ignored.
    if (sqlite3_bind_parameter_count(change.S) > 2) sqlite3_bind_int64(change.S, 3, due);
    // True means the statement ran, even if no row matched.
    return sqlite3_step(change.S) == SQLITE_DONE;
}

}  // namespace

Claim ClaimDue(sqlite3* db, int id, int64_t dueBy, int64_t now)
{
    using Result = Claim::Result;
    Claim claim;
    const auto failed = [&] {
        claim.Outcome = Result::Failed;
        // Copied before the ROLLBACK, which would overwrite the connection's message.
        claim.Error = sqlite3_errmsg(db);
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return claim;
    };
    const auto ended = [&](Result result) {
        claim.Outcome = result;
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);  // nothing was changed
        return claim;
    };
    // Takes the write lock before reading, so two claimers cannot both see the old due time: the
    // second finds the hold and gets NotYetDue.
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return failed();
    int rc = SQLITE_OK;
    {
        Statement select(db, SelectOne, rc);
        if (rc != SQLITE_OK) {
            // SQLite reports a missing table with the general SQLITE_ERROR, so only the message
            // tells it apart.
            if (std::string_view(sqlite3_errmsg(db)).starts_with("no such table")) return ended(Result::NoTable);
            return failed();
        }
        sqlite3_bind_int(select.S, 1, id);
        rc = sqlite3_step(select.S);
        if (rc == SQLITE_DONE) return ended(Result::NotPending);
        if (rc != SQLITE_ROW) return failed();
        std::optional<StoredNotice> row = Read(select.S);
        if (!row) return ended(Result::Unusable);
        claim.Row = std::move(*row);
    }
    if (claim.Row.Due > dueBy) return ended(Result::NotYetDue);
    // Capping before adding keeps the sum within range: a now equal to MaxMicroseconds gives
    // exactly MaxMicroseconds. claim.Row.Due keeps the original time for Finish.
    claim.HeldUntil = std::min(now, LocalDateTime::MaxMicroseconds - HoldMicroseconds) + HoldMicroseconds;
    if (!Change(db, MoveDue, id, claim.Row.Due, claim.HeldUntil)) return failed();
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return failed();
    claim.Outcome = Result::Claimed;
    return claim;
}

bool Finish(sqlite3* db, const Claim& claim, bool shown)
{
    const int id = claim.Row.Notice.Id;
    // With due 100 held until 700, a shown notice is deleted where due is 700, and one not shown
    // goes back to 100. If it was rescheduled to 900 or cancelled meanwhile, nothing matches and
    // the result is still true.
    return shown ? Change(db, DeleteHeld, id, claim.HeldUntil, 0)
                 : Change(db, MoveDue, id, claim.HeldUntil, claim.Row.Due);
}

std::string Describe(const Notification& n)
{
    return Log::Quote(n.Title + ": " + n.Message);
}

}  // namespace engine::NoticeTable
