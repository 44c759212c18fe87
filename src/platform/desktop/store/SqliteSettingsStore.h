// SqliteSettingsStore: the desktop's stored settings, in the SQLite file settings.db of the
// data folder. Table `settings(key TEXT PRIMARY KEY, value)`: an INTEGER value is an integer
// setting, a TEXT value a string setting. WAL journal with synchronous=FULL, so a Save() that
// returned has survived a kill -9 or a power cut. Destroying the store saves what is pending
// (an orderly quit).
#pragma once

#include <filesystem>
#include <memory>

#include "platform/SettingsStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SqliteSettingsStore : public SettingsStore {
public:
    // Opens or creates the store. A file that is not a database, is damaged or cannot be read
    // is moved aside (to "settings.db.damaged-YYYYMMDD-HHMMSS"), logged, and a fresh store is
    // made in its place. Should even that fail, an in-memory store is returned (logged): the
    // game runs, it just cannot keep progress.
    static std::unique_ptr<SettingsStore> Open(const std::filesystem::path& file);
    ~SqliteSettingsStore() override;

protected:
    void Persist(const std::vector<Change>& changes) override;

private:
    SqliteSettingsStore() = default;
    bool TryOpen(const std::filesystem::path& file);  // false: closed again, reason logged
    void Close();

    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* remove_ = nullptr;
};

}  // namespace engine
