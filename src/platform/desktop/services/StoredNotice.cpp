/*
 * Holds the SQL for the notices table and the conversion between its rows and StoredNotice. Bind
 * fills the parameters of the insert statement and Read turns the current row of a select back
 * into a notice, replacing unusable icon and colour values with valid ones. Both leave stepping
 * and resetting the statement to the caller.
 */
#include "platform/desktop/services/StoredNotice.h"

#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <cmath>

namespace engine::NoticeTable {

// This order is a contract: Read counts these columns from 0 and Bind counts parameters from 1, so
// title is column 2 but parameter ?3. A new column has to be added here, in the table, in the
// placeholders and in both functions.
#define VELKARO_NOTICE_COLUMNS \
    "id, due, title, message, ticker, sound, vibrate, light, icon, red, green, blue, alpha, large_icon"

const char* const Create =
    "CREATE TABLE IF NOT EXISTS notifications("
    "id INTEGER PRIMARY KEY NOT NULL, due INTEGER NOT NULL, title TEXT NOT NULL, message TEXT NOT NULL, "
    "ticker TEXT NOT NULL, sound INTEGER NOT NULL, vibrate INTEGER NOT NULL, light INTEGER NOT NULL, "
    "icon INTEGER NOT NULL, red REAL NOT NULL, green REAL NOT NULL, blue REAL NOT NULL, alpha REAL NOT NULL, "
    "large_icon TEXT NOT NULL)";
const char* const SelectAll = "SELECT " VELKARO_NOTICE_COLUMNS " FROM notifications";
// The id is the primary key, so storing a notice under an id already present replaces the old row.
const char* const Insert = "INSERT OR REPLACE INTO notifications(" VELKARO_NOTICE_COLUMNS
                           ") VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14)";
const char* const Delete = "DELETE FROM notifications WHERE id = ?1";
// Deleting and returning in one statement means two connections cannot both get the same row. A
// row due at 500 is left alone when ?2 is 499, and taken at 500.
const char* const TakeDue = "DELETE FROM notifications WHERE id = ?1 AND due <= ?2 RETURNING " VELKARO_NOTICE_COLUMNS;
const char* const SelectDue = "SELECT due FROM notifications WHERE id = ?1";

#undef VELKARO_NOTICE_COLUMNS

namespace {

std::string Text(sqlite3_stmt* s, int column)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
    // The byte count is asked for after the text, so it measures the UTF-8 form just fetched; a
    // NULL column gives an empty string.
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(s, column))) : std::string();
}

// A colour channel read back from disk: 0..1, whatever the row holds.
float Channel(sqlite3_stmt* s, int column)
{
    const double v = sqlite3_column_double(s, column);
    return std::isfinite(v) ? static_cast<float>(std::clamp(v, 0.0, 1.0)) : 1.0f;
}

void BindText(sqlite3_stmt* s, int index, const std::string& text)
{
    // SQLITE_STATIC makes SQLite keep the pointer without copying, so the bound notice must stay
    // alive and unchanged until the statement has been stepped.
    sqlite3_bind_text(s, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

}  // namespace

std::optional<StoredNotice> Read(sqlite3_stmt* s)
{
    const sqlite3_int64 id = sqlite3_column_int64(s, 0);
    // SQLite integers have 64 bits; an id that does not fit an int is refused, since cutting it
    // down could make it match another notice.
    if (id < INT_MIN || id > INT_MAX) return std::nullopt;
    StoredNotice p;
    p.Notice.Id = static_cast<int>(id);
    p.Due = sqlite3_column_int64(s, 1);
    p.Notice.Title = Text(s, 2);
    p.Notice.Message = Text(s, 3);
    p.Notice.Ticker = Text(s, 4);
    p.Notice.Sound = sqlite3_column_int(s, 5) != 0;
    p.Notice.Vibrate = sqlite3_column_int(s, 6) != 0;
    p.Notice.Light = sqlite3_column_int(s, 7) != 0;
    const int icon = sqlite3_column_int(s, 8);
    // Checked before the cast, so a stored 6 or -1 becomes the bell.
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

std::string Describe(const Notification& n)
{
    return "\"" + n.Title + ": " + n.Message + "\"";
}

}  // namespace engine::NoticeTable
