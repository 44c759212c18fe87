// StoredNotice: a pending notice as a row of the table `notifications` in settings.db, written
// and read by the running game's scheduler (SqliteNotificationScheduler.h) and read and taken by
// the delivery run that a notice's timer starts (NoticeDelivery.h). The row is the one record
// that a notice is pending.
//
// Showing a notice, by whoever comes first (the running game or the notice's timer):
//  1. Claim: in one write transaction, a row that is due gets its time moved on by HoldSeconds,
//     so nobody else finds it due while it is being shown; the row as it was comes back.
//  2. Show it.
//  3. Finish: shown, the row goes; not shown (no notification service answered), it gets its
//     own time back and stays pending, to be tried again. Either only if the row still holds
//     the claim's time: a notice scheduled again meanwhile is left as it now is.
// So a notice is shown at most once, and never lost to a service that did not answer. Should
// the one showing it die in between, the row comes due again when the hold ends.
//
// Stored values are checked as they are read: an id beyond int, or a `due` that is not an
// integer within LocalDateTime's range (another program wrote it), is not a row this game can
// use; it is logged and left as it is.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/services/NotificationScheduler.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

struct StoredNotice {
    Notification Notice;
    int64_t Due = 0;  // wall clock, local microseconds since 1970
};

namespace NoticeTable {

extern const char* const Create;     // CREATE TABLE IF NOT EXISTS
extern const char* const SelectAll;  // every column, all rows
extern const char* const Insert;     // ?1..?14: every column (Bind)
extern const char* const Delete;     // ?1: id

inline constexpr int64_t HoldMicroseconds = 120'000'000;  // a claim keeps others off this long
// A notice no notification service showed is tried again RetryMicroseconds later, as long as
// that is within RetryForMicroseconds of its own time; after that it is left to be dropped as
// missed at the next start.
inline constexpr int64_t RetryMicroseconds = 300'000'000;
inline constexpr int64_t RetryForMicroseconds = 3'600'000'000;
inline bool WorthRetrying(int64_t due, int64_t now)
{
    return now <= due + RetryForMicroseconds - RetryMicroseconds;
}

// The row the statement stands on (columns in the order of SelectAll); nullopt for a row this
// game cannot use (see above). Other damaged values are read as safe ones.
std::optional<StoredNotice> Read(sqlite3_stmt* statement);
void Bind(sqlite3_stmt* insert, const StoredNotice& notice);

struct Claim {
    enum class Result { Claimed, NotPending, NotYetDue, Unusable, NoTable, Failed } Outcome = Result::Failed;
    StoredNotice Row;       // Claimed: the row as it was; NotYetDue: its Due
    int64_t HeldUntil = 0;  // Claimed: the time the row now holds
    std::string Error;      // Failed: SQLite's message
};
// Claims notice `id` if it is due by `dueBy` (see above); `now` starts the hold.
Claim ClaimDue(sqlite3* db, int id, int64_t dueBy, int64_t now);
// Ends a claim: `shown` removes the row, else its own time comes back. False on an error.
bool Finish(sqlite3* db, const Claim& claim, bool shown);

std::string Describe(const Notification& notice);  // the title and message quoted, for the log

}  // namespace NoticeTable

}  // namespace engine
