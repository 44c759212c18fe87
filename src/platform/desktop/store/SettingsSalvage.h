// SettingsSalvage: reads back what it can of a settings file SQLite found damaged, before it is
// moved aside (SqliteSettingsStore.h), so that a damaged page costs the player only what was on
// it. It never writes the file.
//
// Two ways, the second for what the first cannot reach:
//  1. Through SQLite, read-only: the table in rowid order until the damage stops it, the same
//     backwards, then every key the key's index still lists, looked up one by one (a damaged
//     table page then loses only its own rows).
//  2. Page by page, as bytes, where SQLite cannot even read the schema (a damaged first page):
//     every table leaf page of the file, each overlaid by its latest committed copy in the
//     write-ahead log, read cell by cell; a cell counts only if it is a whole record of exactly
//     two columns in the settings table's shape (a key of letters, digits, '_', '.' or '-', and
//     an integer or UTF-8 text value). Of two rows of one key, the later written wins (the
//     larger rowid: the game deletes a key's row and inserts it again at each write).
// Either way a row passes the checks of a normal open (an integer within int, or text) and, as
// a damaged disk may have left anything in a row SQLite still reads, a key of the shape above
// and text that is UTF-8 without NUL, of at most 4 KiB; anything else is left behind.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/SettingsStore.h"

namespace engine {

struct SalvagedSetting {
    std::string Key;
    SettingsStore::Value Value;
};

// The settings that can still be read from `file` (and its "-wal"), in key order.
std::vector<SalvagedSetting> SalvageSettings(const std::filesystem::path& file);

// The URI that opens `file` read-only as it stands on disk (immutable: no locks, no "-shm"), for
// a folder SQLite cannot make its files in; with SQLITE_OPEN_URI.
std::string AsItStandsUri(const std::filesystem::path& file);

}  // namespace engine
