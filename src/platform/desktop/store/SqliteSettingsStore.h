// SqliteSettingsStore: the desktop's stored settings, in the SQLite file settings.db of the
// data folder. Table `settings(key TEXT PRIMARY KEY NOT NULL, value NOT NULL)`: an INTEGER
// value is an integer setting, a TEXT value a string setting. WAL journal with synchronous=FULL,
// so a Save() that returned has survived a kill -9 or a power cut. Destroying the store saves
// what is pending (an orderly quit).
//
// Design rule: the file is the player's progress, so it is moved aside only when SQLite says it
// is damaged (SQLITE_CORRUPT, SQLITE_NOTADB, or a failed integrity check), and only after what
// can still be read of it is salvaged (SettingsSalvage.h): those settings are played and written
// to the fresh file at once, and Recovered() says what was saved and where the damaged file is
// kept, for the game to tell the player. Every other fault leaves it exactly as it is:
//  - locked (another program holds it so that it cannot even be read) past the busy timeout:
//    Open throws SettingsFileLocked and the game says so and stops, without touching the file;
//  - held for writing by another program (the sqlite3 shell after BEGIN IMMEDIATE, a backup
//    tool): it is read as usual, and a save waits only SaveWaitMs for it, so no frame stalls
//    (and no more than once per BusyRepeatMs while the file stays held, so a frame with several
//    changes waits once); then the changes wait in memory (Busy) and the platform tries again
//    soon. Held for longer
//    than BusyGraceMs, it counts as a failure as below, and the player is told;
//  - a read-only file, a full disk, an I/O error: the values that could be read are played from
//    memory; a save that fails is kept pending and tried again (on a fresh connection) at the
//    next change, and SaveFailing() says so meanwhile (from the start, when the file is found
//    read-only at open). In a folder that cannot be written SQLite cannot make the "-shm" it
//    reads a WAL-mode file with: the file is then read as it stands (immutable). A file whose values could not be read
//    at all is never written in that run, so defaults never overwrite the player's progress.
// Rows that this game cannot use (a NULL key or value, a REAL or BLOB value, an integer beyond
// int) are skipped and logged, and left in the file until the game writes that key.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/SettingsStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SettingsFileLocked : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SqliteSettingsStore : public SettingsStore {
public:
    struct Options {
        int BusyTimeoutMs = 5000;  // at open: how long a file another program holds is waited for
        int SaveWaitMs = 5;        // a save (on the main thread): how long it waits for the file
        int BusyGraceMs = 2000;    // held this long, a save that cannot go through is a failure
        int BusyRepeatMs = 200;    // while the file is held, saves closer together than this do not wait
        int LastSaveWaitMs = 50;   // the last save, as the store closes (an orderly quit)
    };

    // Opens or creates the store (see the design rule above). Never null: should not even a
    // fresh file be possible, the store plays from memory and keeps trying at each save.
    // Throws SettingsFileLocked when another program holds the file past the busy timeout.
    static std::unique_ptr<SettingsStore> Open(const std::filesystem::path& file, Options options);
    static std::unique_ptr<SettingsStore> Open(const std::filesystem::path& file) { return Open(file, Options{}); }
    ~SqliteSettingsStore() override;

protected:
    void Persist(const std::vector<Change>& changes) override;

private:
    enum class Outcome { Ok, Damaged, Locked, Failed };

    SqliteSettingsStore(std::filesystem::path file, Options options) : theFile(std::move(file)), theOptions(options) {}
    // Opens theDb; no I/O yet. `asItStands`: read-only and immutable, for a folder that cannot be
    // written (SQLite then reads a WAL-mode file without making its "-shm").
    Outcome Connect(std::string& error, bool asItStands = false);
    Outcome ReadValues(std::string& error);      // the integrity check, then every usable row
    Outcome Read(std::string& error);            // Connect and ReadValues, as it stands if need be
    Outcome PrepareWriting(std::string& error);  // journal, table, statements
    int LoadRows(sqlite3_stmt* read);
    void Close();

    std::filesystem::path theFile;
    Options theOptions;
    sqlite3* theDb = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* insert = nullptr;
    bool mayWrite = true;         // false when the file holds values that could not be read
    bool reconnect = true;        // the next Persist opens a fresh connection first
    bool closing = false;         // the last save: a held file is a failure at once
    int lastResult = 0;           // SQLite's result behind ReadValues' last failure
    bool readAsItStands = false;  // read immutable: the folder cannot be written
    std::string cannotWrite;      // why not, then
    std::optional<std::chrono::steady_clock::time_point> busySince;  // saves find the file held
    std::chrono::steady_clock::time_point lastWait;                  // of the last save that waited
};

}  // namespace engine
