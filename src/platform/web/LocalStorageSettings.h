// LocalStorageSettings: the stored settings on the web, in the browser's localStorage. Each key
// is stored as "velkaro." plus the same key name as in the desktop's settings.db
// ("velkaro.currentLevel", "velkaro.coins", ...), its value written as StoredValue.h says.
//  - Opening reads every "velkaro." entry into memory; an entry that is not a stored value is
//    logged and left out, so the game reads its default.
//  - Every Save (the game saves after each set) writes the changed keys at once, as one batch:
//    all of them, or none when the storage refuses any (quota, private mode), and a batch a crash
//    cut short is undone when the page next opens the settings (page/js/storage.js). So what one
//    save holds (a level and what it paid, a whole transferred progress) is kept together. A
//    refusal is logged; play goes on from memory and the changes are tried again at the next save.
#pragma once

#include <memory>

#include "platform/SettingsStore.h"

namespace engine {

class LocalStorageSettings : public SettingsStore {
public:
    static std::unique_ptr<LocalStorageSettings> Open();

protected:
    void Persist(const std::vector<Change>& changes) override;

private:
    LocalStorageSettings() = default;
};

}  // namespace engine
