// StoredNotice: a pending notice as a row of the table `notifications` in settings.db, written
// and read by the running game's scheduler (SqliteNotificationScheduler.h) and read and taken by
// the delivery run that a notice's timer starts (NoticeDelivery.h). The row is the one record
// that a notice is pending: whoever deletes it shows it, so it is shown at most once.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/services/NotificationScheduler.h"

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
// Deletes the row of id ?1 if it is due by ?2 and returns its columns: taking it and reading it
// are one statement, so the running game and a timer never both get it.
extern const char* const TakeDue;
extern const char* const SelectDue;  // ?1: id; the row's due time

// The row the statement stands on (columns in the order of SelectAll); nullopt for an id that
// is not an int (not a row this game wrote). Damaged values are read as safe ones.
std::optional<StoredNotice> Read(sqlite3_stmt* statement);
void Bind(sqlite3_stmt* insert, const StoredNotice& notice);

std::string Describe(const Notification& notice);  // "\"Title: Message\"", for the log

}  // namespace NoticeTable

}  // namespace engine
