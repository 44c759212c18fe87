/*
 * Opens the settings step by step, each step relying on the one before: the folder and its write
 * test when writing, then the lock, then the database. A refusal at one of these steps returns
 * nullopt with its reason in `error`. Reading without a settings.db ends early, with a store in
 * memory and no lock.
 */
#include "platform/desktop/store/FolderSettings.h"

#include <system_error>

#include "platform/desktop/store/SqliteSettingsStore.h"

namespace engine {

std::optional<FolderSettings> FolderSettings::Open(const std::filesystem::path& folder, bool forWriting,
                                                   std::string& error)
{
    // Store is declared after Lock, so it is destroyed first and the database closes while the
    // folder is still locked.
    FolderSettings opened;
    std::error_code ec;
    if (!forWriting && !std::filesystem::exists(folder / "settings.db", ec)) {
        // Nothing to read, and nothing made (not even the lock): a new player's settings.
        opened.Store = std::make_unique<MemorySettingsStore>();
        return opened;
    }
    if (forWriting) {
        std::filesystem::create_directories(folder, ec);
        if (ec || !std::filesystem::is_directory(folder)) {
            error = "the data folder " + folder.string() + " cannot be made: " + ec.message();
            return std::nullopt;
        }
        // Making a folder that already exists is no error, so an existing read-only one is found
        // out only here.
        if (const auto problem = WriteProblem(folder)) {
            error = "the data folder " + folder.string() + " cannot be written: " + *problem;
            return std::nullopt;
        }
    }
    DataFolderLock::Refusal refusal{};
    opened.Lock = DataFolderLock::Acquire(folder, error, &refusal);
    if (!opened.Lock) {
        // Up to here `error` holds just the holder, such as "process 4711"; it is now set into the
        // full message for the player.
        error = refusal == DataFolderLock::Refusal::HeldByAnother
                    ? "Velkaro is running (" + error + " holds " + folder.string() + "); close it first"
                    : "the data folder " + folder.string() + " cannot be used: " + error;
        return std::nullopt;
    }
    SqliteSettingsStore::Options options;
    options.SaveWaitMs = options.BusyTimeoutMs;  // no frame to keep: wait as a start waits to open
    options.BusyGraceMs = options.BusyTimeoutMs;
    options.LastSaveWaitMs = options.BusyTimeoutMs;
    try {
        opened.Store = SqliteSettingsStore::Open(folder / "settings.db", options);
    } catch (const SettingsFileLocked& held) {
        error = std::string("the settings file is held by another program (") + held.what() +
                "); try again once it is closed";
        return std::nullopt;
    }
    return opened;
}

}  // namespace engine
