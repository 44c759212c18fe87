// SettingsStore: the game's stored settings, integers and strings by key.
//  - Reads come from memory and never write. Reading a key that is absent, or that holds the
//    other type, returns the default.
//  - Writes change memory at once; Save() makes every write so far durable before it returns.
//  - A save that fails (a full disk, a read-only file) keeps the changes pending and in memory:
//    play goes on from memory, and the next Save (the next change) tries again with all of
//    them. A run of failures is logged once, at its first; SaveFailing() tells the game.
//  - Subclasses decide where it lasts (Persist); the base keeps the map and what changed.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

class SettingsStore {
public:
    using Value = std::variant<int, std::string>;
    struct Change {
        std::string Key;
        std::optional<Value> NewValue;  // nullopt: deleted
    };

    virtual ~SettingsStore() = default;

    int GetInt(std::string_view key, int defaultValue) const;
    std::string GetString(std::string_view key, std::string_view defaultValue) const;
    bool HasKey(std::string_view key) const;

    void SetInt(std::string_view key, int value);
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);

    void Save();                              // durable before it returns; a no-op when nothing changed
    int SaveCount() const { return saves_; }  // completed saves that wrote something
    bool HasUnsavedChanges() const { return !dirty_.empty(); }
    bool SaveFailing() const { return failing_; }  // the last save failed; its changes are pending

protected:
    // Writes the changes durably; throws std::runtime_error when it cannot (logged by Save, and
    // the changes stay pending for the next save).
    virtual void Persist(const std::vector<Change>& changes) = 0;
    void LoadValue(std::string key, Value value);  // for subclasses filling memory at open

private:
    std::map<std::string, Value, std::less<>> values_;
    std::map<std::string, bool, std::less<>> dirty_;  // keys changed since the last save
    int saves_ = 0;
    bool failing_ = false;
};

// Memory only; for tests that need no disk.
class MemorySettingsStore : public SettingsStore {
protected:
    void Persist(const std::vector<Change>&) override {}
};

}  // namespace engine
