#include "platform/desktop/store/SqliteSettingsStore.h"

#include <sqlite3.h>

#include <climits>
#include <ctime>
#include <stdexcept>
#include <string>
#include <system_error>

#include "platform/Log.h"

namespace engine {

namespace {

std::string Stamp()
{
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// Moves the database and its WAL files aside so that nothing of the damaged store is lost.
void MoveAside(const std::filesystem::path& file)
{
    const std::string suffix = ".damaged-" + Stamp();
    for (const char* part : {"", "-wal", "-shm"}) {
        std::filesystem::path from = file;
        from += part;
        std::error_code ec;
        if (!std::filesystem::exists(from, ec)) continue;
        std::filesystem::path to = file;
        to += suffix;
        to += part;
        std::filesystem::rename(from, to, ec);
        if (ec) std::filesystem::remove(from, ec);
    }
    Log::Error("The settings file " + file.string() + " could not be used; it was moved to " + file.string() + suffix +
               " and a fresh one was started");
}

bool Exec(sqlite3* db, const char* sql, std::string& error)
{
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    error = message ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    return false;
}

}  // namespace

std::unique_ptr<SettingsStore> SqliteSettingsStore::Open(const std::filesystem::path& file)
{
    std::unique_ptr<SqliteSettingsStore> store(new SqliteSettingsStore());
    if (store->TryOpen(file)) return store;
    MoveAside(file);
    if (store->TryOpen(file)) return store;
    Log::Error("No settings file can be made at " + file.string() + "; progress will not be kept");
    return std::make_unique<MemorySettingsStore>();
}

bool SqliteSettingsStore::TryOpen(const std::filesystem::path& file)
{
    std::string error;
    auto fail = [&](const std::string& what) {
        Log::Error("Settings file " + file.string() + ": " + what + (error.empty() ? "" : ": " + error));
        Close();
        return false;
    };
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        error = db_ ? sqlite3_errmsg(db_) : "out of memory";
        return fail("cannot open");
    }
    sqlite3_busy_timeout(db_, 5000);
    if (!Exec(db_, "PRAGMA journal_mode=WAL", error) || !Exec(db_, "PRAGMA synchronous=FULL", error))
        return fail("cannot set the journal");
    if (!Exec(db_, "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY NOT NULL, value NOT NULL)", error))
        return fail("cannot create the table");

    // quick_check reads every page: damage anywhere is found now, not in the middle of play.
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(db_);
        return fail("cannot check");
    }
    bool healthy = sqlite3_step(check) == SQLITE_ROW &&
                   std::string(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok";
    sqlite3_finalize(check);
    if (!healthy) return fail("damaged");

    sqlite3_stmt* read = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key, value FROM settings", -1, &read, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(db_);
        return fail("cannot read");
    }
    int rc;
    while ((rc = sqlite3_step(read)) == SQLITE_ROW) {
        std::string key = reinterpret_cast<const char*>(sqlite3_column_text(read, 0));
        switch (sqlite3_column_type(read, 1)) {
            case SQLITE_INTEGER: {
                const sqlite3_int64 v = sqlite3_column_int64(read, 1);
                if (v >= INT_MIN && v <= INT_MAX) LoadValue(std::move(key), static_cast<int>(v));
                break;
            }
            case SQLITE_TEXT:
                LoadValue(std::move(key), std::string(reinterpret_cast<const char*>(sqlite3_column_text(read, 1)),
                                                      static_cast<size_t>(sqlite3_column_bytes(read, 1))));
                break;
            default:
                break;  // not a value this game writes; left alone
        }
    }
    sqlite3_finalize(read);
    if (rc != SQLITE_DONE) {
        error = sqlite3_errmsg(db_);
        return fail("cannot read");
    }
    if (sqlite3_prepare_v2(
            db_,
            "INSERT INTO settings(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value", -1,
            &upsert_, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db_, "DELETE FROM settings WHERE key = ?1", -1, &remove_, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(db_);
        return fail("cannot prepare");
    }
    return true;
}

void SqliteSettingsStore::Close()
{
    sqlite3_finalize(upsert_);
    sqlite3_finalize(remove_);
    upsert_ = remove_ = nullptr;
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

SqliteSettingsStore::~SqliteSettingsStore()
{
    Save();
    Close();
}

void SqliteSettingsStore::Persist(const std::vector<Change>& changes)
{
    if (!db_) throw std::runtime_error("the settings file is closed");
    std::string error;
    if (!Exec(db_, "BEGIN IMMEDIATE", error)) throw std::runtime_error(error);
    for (const Change& c : changes) {
        sqlite3_stmt* s = c.NewValue ? upsert_ : remove_;
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        sqlite3_bind_text(s, 1, c.Key.data(), static_cast<int>(c.Key.size()), SQLITE_STATIC);
        if (c.NewValue) {
            if (const int* i = std::get_if<int>(&*c.NewValue))
                sqlite3_bind_int(s, 2, *i);
            else {
                const std::string& text = std::get<std::string>(*c.NewValue);
                sqlite3_bind_text(s, 2, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
            }
        }
        if (sqlite3_step(s) != SQLITE_DONE) {
            error = sqlite3_errmsg(db_);
            sqlite3_reset(s);
            Exec(db_, "ROLLBACK", error);
            throw std::runtime_error(error);
        }
        sqlite3_reset(s);
    }
    if (!Exec(db_, "COMMIT", error)) {
        std::string ignored;
        Exec(db_, "ROLLBACK", ignored);
        throw std::runtime_error(error);
    }
}

}  // namespace engine
