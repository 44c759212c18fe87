// SqliteSettingsStore's body: what SqliteSettingsStore.h promises (the file's faults, each
// left as it is or moved aside only when damaged), step by step.
//
// Sections, each opened by a "// ---- <name>" banner:
//   file and fault helpers   moving a damaged file aside, what a SQLite result code means,
//                            whether a file or its write-ahead log may hold progress
//   connecting and reading   Connect, ReadValues, LoadRows, PrepareWriting, Read (a file in a
//                            folder that cannot be written, read as it stands)
//   open and close           Open (damage salvaged, a locked or unreadable file), Close, the
//                            destructor's last save
//   saving                   Persist: one transaction per save, a held file waited for briefly
#include "platform/desktop/store/SqliteSettingsStore.h"

#include <sqlite3.h>

#include <climits>
#include <ctime>
#include <stdexcept>
#include <string>
#include <system_error>

#include "platform/Log.h"
#include "platform/desktop/store/SettingsSalvage.h"

namespace engine {

namespace {

// ---- file and fault helpers --------------------------------------------------------------------

std::string Stamp()
{
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// Moves the database and its WAL files aside so that nothing of the damaged store is lost; the
// new name of the database ("settings.db.damaged-YYYYMMDD-HHMMSS"), or "" when it could not be
// moved (it is then left where it is: never deleted).
std::string MoveAside(const std::filesystem::path& file)
{
    const std::string suffix = ".damaged-" + Stamp();
    std::filesystem::path kept = file;
    kept += suffix;
    std::error_code ec;
    std::filesystem::rename(file, kept, ec);
    if (ec) {
        Log::Error("The damaged settings file " + file.string() + " cannot be moved aside (" + ec.message() +
                   "); it is left as it is");
        return "";
    }
    for (const char* part : {"-wal", "-shm"}) {
        std::filesystem::path from = file;
        from += part;
        if (!std::filesystem::exists(from, ec)) continue;
        std::filesystem::path to = kept;
        to += part;
        std::filesystem::rename(from, to, ec);
        // A log left beside the fresh file would be played into it: it goes, whatever it held.
        if (ec) std::filesystem::remove(from, ec);
    }
    Log::Error("The settings file " + file.string() + " could not be used; it was moved to " + kept.string() +
               " and a fresh one was started");
    return kept.filename().string();
}

// The fault behind a SQLite result code, by what it means for the player's file.
enum class Fault { Damaged, Locked, Other };
Fault Classify(int rc)
{
    // The low byte is the primary code, so extended codes fall into the same cases:
    // SQLITE_BUSY_SNAPSHOT is 517, and 517 & 0xFF is 5, SQLITE_BUSY.
    switch (rc & 0xFF) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            return Fault::Damaged;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return Fault::Locked;
        default:
            return Fault::Other;
    }
}

int Exec(sqlite3* db, const char* sql, std::string& error)
{
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    // `error` is written only on failure, so a caller can chain calls and keep the text of the one
    // that failed.
    if (rc != SQLITE_OK) error = message ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    return rc;
}

// A file with anything in it (or that cannot even be looked at) may hold progress.
bool MayHoldProgress(const std::filesystem::path& file)
{
    std::error_code ec;
    const bool exists = std::filesystem::exists(file, ec);
    if (ec) return true;
    if (!exists) return false;
    const auto size = std::filesystem::file_size(file, ec);
    return ec || size > 0;
}

// SQLite could not read a WAL-mode file because it could not make or grow the "-shm" it reads
// one with (a read-only folder; a full disk, where SQLite writes the file out rather than leave
// it sparse).
bool CannotWriteBeside(int rc)
{
    switch (rc) {
        case SQLITE_IOERR_SHMOPEN:
        case SQLITE_IOERR_SHMSIZE:
        case SQLITE_IOERR_SHMMAP:
            return true;
        default:
            return (rc & 0xFF) == SQLITE_READONLY || (rc & 0xFF) == SQLITE_CANTOPEN;
    }
}

// A write-ahead log beside `file` with frames in it (past its 32-byte header), or one that cannot
// be looked at.
bool HasLogFrames(const std::filesystem::path& file)
{
    std::filesystem::path wal = file;
    wal += "-wal";
    std::error_code ec;
    if (!std::filesystem::exists(wal, ec)) return ec.operator bool();
    const auto size = std::filesystem::file_size(wal, ec);
    return ec || size > 32;
}

constexpr size_t MaxRowsLogged = 10;  // one line each; beyond that, one line for the rest

}  // namespace

// ---- connecting and reading --------------------------------------------------------------------

SqliteSettingsStore::Outcome SqliteSettingsStore::Connect(std::string& error, bool asItStands)
{
    Close();
    const int rc =
        asItStands
            ? sqlite3_open_v2(AsItStandsUri(theFile).c_str(), &theDb, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr)
            : sqlite3_open_v2(theFile.c_str(), &theDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        error = theDb ? sqlite3_errmsg(theDb) : "out of memory";
        Close();
        return Classify(rc) == Fault::Locked ? Outcome::Locked : Outcome::Failed;
    }
    sqlite3_extended_result_codes(theDb, 1);
    sqlite3_busy_timeout(theDb, theOptions.BusyTimeoutMs);
    return Outcome::Ok;
}

SqliteSettingsStore::Outcome SqliteSettingsStore::ReadValues(std::string& error)
{
    const auto outcome = [&](int rc) {
        error = sqlite3_errmsg(theDb);
        lastResult = rc;
        switch (Classify(rc)) {
            case Fault::Damaged:
                return Outcome::Damaged;
            case Fault::Locked:
                return Outcome::Locked;
            default:
                return Outcome::Failed;
        }
    };
    // quick_check reads every page: damage anywhere is found now, not in the middle of play.
    sqlite3_stmt* check = nullptr;
    int rc = sqlite3_prepare_v2(theDb, "PRAGMA quick_check", -1, &check, nullptr);
    if (rc != SQLITE_OK) return outcome(rc);
    rc = sqlite3_step(check);
    std::string verdict;
    if (rc == SQLITE_ROW && sqlite3_column_text(check, 0))
        verdict = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
    sqlite3_finalize(check);
    if (rc != SQLITE_ROW) return outcome(rc);
    if (verdict != "ok") {
        error = "the integrity check says " + Log::Quote(verdict);
        return Outcome::Damaged;
    }

    sqlite3_stmt* read = nullptr;
    rc = sqlite3_prepare_v2(theDb, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'settings'", -1,
                            &read, nullptr);
    if (rc != SQLITE_OK) return outcome(rc);
    rc = sqlite3_step(read);
    const bool hasTable = rc == SQLITE_ROW && sqlite3_column_int(read, 0) > 0;
    sqlite3_finalize(read);
    if (rc != SQLITE_ROW) return outcome(rc);
    if (!hasTable) return Outcome::Ok;  // a new file

    rc = sqlite3_prepare_v2(theDb, "SELECT key, value FROM settings", -1, &read, nullptr);
    if (rc != SQLITE_OK) return outcome(rc);
    rc = LoadRows(read);
    sqlite3_finalize(read);
    return rc == SQLITE_DONE ? Outcome::Ok : outcome(rc);
}

// Every row this game can use, in table order (of two rows with one key, the later wins); the
// last step's result (SQLITE_DONE when every row was read).
int SqliteSettingsStore::LoadRows(sqlite3_stmt* read)
{
    size_t unusable = 0;
    const auto skip = [&](const std::string& key, const char* why) {
        if (++unusable <= MaxRowsLogged)
            Log::Error("Settings file " + theFile.string() + ": the row " + key + " is skipped: " + why);
    };
    int rc;
    while ((rc = sqlite3_step(read)) == SQLITE_ROW) {
        if (sqlite3_column_type(read, 0) == SQLITE_NULL) {
            skip("with no key", "a key is needed");
            continue;
        }
        std::string key(reinterpret_cast<const char*>(sqlite3_column_text(read, 0)),
                        static_cast<size_t>(sqlite3_column_bytes(read, 0)));
        const std::string shown = Log::Quote(key);
        switch (sqlite3_column_type(read, 1)) {
            case SQLITE_INTEGER: {
                const sqlite3_int64 v = sqlite3_column_int64(read, 1);
                if (v >= INT_MIN && v <= INT_MAX)
                    LoadValue(std::move(key), static_cast<int>(v));
                else
                    skip(shown, "its integer is beyond what the game counts to");
                break;
            }
            case SQLITE_TEXT:
                LoadValue(std::move(key), std::string(reinterpret_cast<const char*>(sqlite3_column_text(read, 1)),
                                                      static_cast<size_t>(sqlite3_column_bytes(read, 1))));
                break;
            case SQLITE_NULL:
                skip(shown, "it has no value");
                break;
            case SQLITE_FLOAT:
                skip(shown, "its value is a fraction, neither an integer nor text");
                break;
            default:
                skip(shown, "its value is binary data, neither an integer nor text");
                break;
        }
    }
    if (unusable > MaxRowsLogged)
        Log::Error("Settings file " + theFile.string() + ": " + std::to_string(unusable - MaxRowsLogged) +
                   " more rows are skipped");
    return rc;
}

SqliteSettingsStore::Outcome SqliteSettingsStore::PrepareWriting(std::string& error)
{
    const auto outcome = [&](int rc) {
        if (error.empty()) error = sqlite3_errmsg(theDb);
        return Classify(rc) == Fault::Locked ? Outcome::Locked : Outcome::Failed;
    };
    int rc = Exec(theDb, "PRAGMA journal_mode=WAL", error);
    if (rc == SQLITE_OK) rc = Exec(theDb, "PRAGMA synchronous=FULL", error);
    if (rc == SQLITE_OK)
        rc = Exec(theDb, "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY NOT NULL, value NOT NULL)", error);
    if (rc != SQLITE_OK) return outcome(rc);
    if (sqlite3_db_readonly(theDb, "main") == 1) {
        error = "the file is read-only";
        return Outcome::Failed;
    }
    // Delete, then insert: right also for a table made without the key's uniqueness, whose
    // duplicate rows of a key go with the first write of it.
    rc = sqlite3_prepare_v2(theDb, "DELETE FROM settings WHERE key = ?1", -1, &remove, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v2(theDb, "INSERT INTO settings(key, value) VALUES(?1, ?2)", -1, &insert, nullptr);
    return rc == SQLITE_OK ? Outcome::Ok : outcome(rc);
}

SqliteSettingsStore::Outcome SqliteSettingsStore::Read(std::string& error)
{
    Outcome read = Connect(error);
    if (read == Outcome::Ok) read = ReadValues(error);
    if (read != Outcome::Failed || !CannotWriteBeside(lastResult) || !MayHoldProgress(theFile)) return read;
    // SQLite could not make its files beside a WAL-mode file: read it as it stands on disk.
    const std::string why = error;
    error.clear();
    Outcome asItStands = Connect(error, true);
    if (asItStands == Outcome::Ok) asItStands = ReadValues(error);
    if (asItStands == Outcome::Ok) {
        readAsItStands = true;
        cannotWrite = why;
        return Outcome::Ok;
    }
    if (asItStands == Outcome::Damaged) return asItStands;
    error = why;
    return read;
}

// ---- open and close ----------------------------------------------------------------------------

std::unique_ptr<SettingsStore> SqliteSettingsStore::Open(const std::filesystem::path& file, Options options)
{
    std::unique_ptr<SqliteSettingsStore> store(new SqliteSettingsStore(file, options));
    std::string error;
    Outcome read = store->Read(error);
    bool salvaged = false;
    if (read == Outcome::Damaged) {
        Log::Error("The settings file " + file.string() + " is damaged: " + error);
        store.reset(new SqliteSettingsStore(file, options));  // only what the salvage vouches for is kept
        std::vector<SalvagedSetting> rows = SalvageSettings(file);
        Recovery recovery;
        recovery.KeptAs = MoveAside(file);
        error.clear();
        read = store->Read(error);
        std::string keys;
        for (SalvagedSetting& row : rows) {
            if (const int* i = std::get_if<int>(&row.Value))
                store->SetInt(row.Key, *i);
            else
                store->SetString(row.Key, std::get<std::string>(row.Value));
            if (recovery.Keys.size() < MaxRowsLogged) keys += (keys.empty() ? "" : ", ") + Log::Quote(row.Key);
            recovery.Keys.push_back(std::move(row.Key));
        }
        if (recovery.Keys.size() > MaxRowsLogged)
            keys += " and " + std::to_string(recovery.Keys.size() - MaxRowsLogged) + " more";
        Log::Error(recovery.Keys.empty() ? std::string("Nothing could be recovered from the damaged settings file")
                                         : "Recovered from the damaged settings file: " + keys);
        store->SetRecovered(std::move(recovery));
        salvaged = !rows.empty();
    }
    if (read == Outcome::Locked)
        throw SettingsFileLocked("The settings file " + file.string() + " is in use by another program (" + error +
                                 "); close that program and start the game again");
    if (read != Outcome::Ok) {
        store->Close();
        store->mayWrite = !MayHoldProgress(file);
        Log::Error("The settings file " + file.string() + " cannot be read (" + error + "); it is kept as it is" +
                   (store->mayWrite ? ", and a new one is made at the next save"
                    : salvaged      ? ", and the game plays from what was recovered without saving in this run"
                                    : ", and the game plays from its defaults without saving in this run"));
        if (!store->mayWrite) store->SavingUnavailable("the file cannot be read, so this run does not write it");
        return store;
    }
    if (store->readAsItStands) {
        // Read without SQLite's files beside it. A write-ahead log it could not read may hold
        // newer values: then this run never writes the file.
        store->Close();
        store->mayWrite = !HasLogFrames(file);
        Log::Error("The settings file " + file.string() + " is read as it stands (" + store->cannotWrite +
                   "): its folder cannot be written" +
                   (store->mayWrite ? "" : "; the newest changes may be in its log, so this run does not write it"));
        store->SavingUnavailable(store->cannotWrite);
        return store;
    }
    error.clear();
    const Outcome write = store->PrepareWriting(error);
    if (write == Outcome::Locked)
        throw SettingsFileLocked("The settings file " + file.string() + " is in use by another program (" + error +
                                 "); close that program and start the game again");
    if (write == Outcome::Ok) {
        store->reconnect = false;
        if (salvaged) store->Save();  // what was recovered is in the fresh file at once
    } else {
        store->Close();  // the next save tries again on a fresh connection
        Log::Error("The settings file " + file.string() + " cannot be written now (" + error +
                   "); play goes on from what it holds, and each change tries to save again");
        store->SavingUnavailable(error);
    }
    return store;
}

void SqliteSettingsStore::Close()
{
    sqlite3_finalize(remove);
    sqlite3_finalize(insert);
    remove = insert = nullptr;
    if (theDb) sqlite3_close(theDb);
    theDb = nullptr;
}

SqliteSettingsStore::~SqliteSettingsStore()
{
    closing = true;
    Save();
    if (HasUnsavedChanges())
        Log::Error("The settings file " + theFile.string() +
                   " could not take the last changes before the game closed; they are lost");
    Close();
}

// ---- saving ------------------------------------------------------------------------------------

void SqliteSettingsStore::Persist(const std::vector<Change>& changes)
{
    if (!mayWrite) throw Refused("the file could not be read at the start, so this run does not write it");
    std::string error;
    if (reconnect) {
        Outcome o = Connect(error);
        if (o == Outcome::Ok) o = PrepareWriting(error);
        if (o != Outcome::Ok) {
            Close();
            throw std::runtime_error(error);
        }
        reconnect = false;
    }
    const auto now = std::chrono::steady_clock::now();
    const bool wait = !busySince || now - lastWait >= std::chrono::milliseconds(theOptions.BusyRepeatMs);
    if (wait) lastWait = now;
    sqlite3_busy_timeout(theDb, closing ? theOptions.LastSaveWaitMs : wait ? theOptions.SaveWaitMs : 0);
    const auto fail = [&](int rc, std::string why) {
        std::string ignored;
        Exec(theDb, "ROLLBACK", ignored);
        if (Classify(rc) == Fault::Locked) {
            // Held by another program: the same connection simply tries again later.
            if (!busySince) busySince = now;
            if (!closing && now - *busySince < std::chrono::milliseconds(theOptions.BusyGraceMs))
                throw Busy("another program is writing the file (" + why + ")");
            throw std::runtime_error("another program has been writing the file for a while (" + why + ")");
        }
        reconnect = true;  // whatever else went wrong, the next try starts from a fresh connection
        throw std::runtime_error(why);
    };
    int rc = Exec(theDb, "BEGIN IMMEDIATE", error);
    if (rc != SQLITE_OK) fail(rc, error);
    for (const Change& c : changes) {
        sqlite3_reset(remove);
        sqlite3_bind_text(remove, 1, c.Key.data(), static_cast<int>(c.Key.size()), SQLITE_STATIC);
        if ((rc = sqlite3_step(remove)) != SQLITE_DONE) fail(rc, sqlite3_errmsg(theDb));
        sqlite3_reset(remove);
        if (!c.NewValue) continue;
        sqlite3_reset(insert);
        sqlite3_bind_text(insert, 1, c.Key.data(), static_cast<int>(c.Key.size()), SQLITE_STATIC);
        if (const int* i = std::get_if<int>(&*c.NewValue)) {
            sqlite3_bind_int(insert, 2, *i);
        } else {
            const std::string& text = std::get<std::string>(*c.NewValue);
            sqlite3_bind_text(insert, 2, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
        }
        if ((rc = sqlite3_step(insert)) != SQLITE_DONE) fail(rc, sqlite3_errmsg(theDb));
        sqlite3_reset(insert);
    }
    if ((rc = Exec(theDb, "COMMIT", error)) != SQLITE_OK) fail(rc, error);
    busySince.reset();
}

}  // namespace engine
