// FolderSettings: the data folder's settings for a run with no window (the command line's
// progress commands). The folder's lock comes first, as a running game holds it, so nothing of
// this runs beside the game; then settings.db, opened as a start opens it (a damaged file
// salvaged, a file another program holds waited for).
//  - For reading, a folder or a file that does not exist reads as a new player's settings, from
//    memory: nothing is made, not even the lock (there is nothing to keep a game from).
//  - For writing, the folder and the file are made when missing, and the save waits for a file
//    another program holds as long as a start waits to open it.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/SettingsStore.h"
#include "platform/desktop/store/DataFolder.h"

namespace engine {

struct FolderSettings {
    std::unique_ptr<DataFolderLock> Lock;  // null only when reading where there is no settings file
    std::unique_ptr<SettingsStore> Store;

    // Nullopt, with `error` saying why for the player: the game (or another run) holds the
    // folder, it cannot be made or written (for writing), or another program holds the file.
    static std::optional<FolderSettings> Open(const std::filesystem::path& folder, bool forWriting, std::string& error);
};

}  // namespace engine
