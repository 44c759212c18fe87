// SettingsStore: the game's stored settings, integers and strings by key.
//  - Reads come from memory and never write. Reading a key that is absent, or that holds the
//    other type, returns the default.
//  - Writes change memory at once; Save() makes every write so far durable before it returns.
//  - A save that fails (a full disk, a read-only file) keeps the changes pending and in memory:
//    play goes on from memory, and the next Save (the next change, or the platform's own retry
//    while RetryWanted()) tries again with all of them. A run of failures is logged once, at its
//    first; SaveFailing() tells the game.
//  - A save that finds the file held by another program for a moment (Busy) is not a failure
//    yet: the changes wait the same way and the platform tries again soon; only when the file
//    stays held does the subclass make it one.
//  - Subclasses decide where it lasts (Persist); the base keeps the map and what changed.
//  - Recovered(): what the store could read back from a damaged file at open, for the game to
//    tell the player.
#pragma once

#include <map>
#include <optional>
#include <stdexcept>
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
    // A damaged settings file found at open: what was read back from it before it was moved
    // aside (every key that could still be read and is one the store can hold), and where it is.
    struct Recovery {
        std::vector<std::string> Keys;  // the keys recovered, in order; empty: nothing could be
        std::string KeptAs;             // the damaged file's new name; "" when it could not be moved
    };
    // Thrown by Persist: another program holds the file for now. Not a failure yet (nothing is
    // logged as one, SaveFailing() stays false); the changes wait and are tried again soon.
    class Busy : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };
    // Thrown by Persist: this run cannot write, and trying again will not help (a failure all
    // the same, told as one; RetryWanted() stays false).
    class Refused : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    virtual ~SettingsStore() = default;

    int GetInt(std::string_view key, int defaultValue) const;
    std::string GetString(std::string_view key, std::string_view defaultValue) const;
    bool HasKey(std::string_view key) const;
    std::optional<Value> GetValue(std::string_view key) const;  // either type; nullopt when absent

    void SetInt(std::string_view key, int value);
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);
    void SetValue(std::string_view key, const std::optional<Value>& value);  // nullopt deletes it

    void Save();                             // durable before it returns; a no-op when nothing changed
    int SaveCount() const { return saves; }  // completed saves that wrote something
    bool HasUnsavedChanges() const { return !theDirty.empty(); }
    bool SaveFailing() const { return failing; }  // saving does not work now (the last save failed)
    // Saving is found not to work before any save is tried (a full disk or a read-only folder at
    // start): SaveFailing() from now, logged once, until a save goes through.
    void SavingUnavailable(std::string_view why);
    bool RetryWanted() const { return retryWanted; }  // a save did not go through and may next time
    const std::optional<Recovery>& Recovered() const { return recovered; }  // set at open, for the run

protected:
    // Writes the changes durably; throws std::runtime_error when it cannot (logged by Save, and
    // the changes stay pending for the next save).
    virtual void Persist(const std::vector<Change>& changes) = 0;
    void LoadValue(std::string key, Value value);  // for subclasses filling memory at open
    void SetRecovered(Recovery recovery) { recovered = std::move(recovery); }

private:
    std::map<std::string, Value, std::less<>> values;
    std::map<std::string, bool, std::less<>> theDirty;  // keys changed since the last save
    int saves = 0;
    bool failing = false;
    bool busy = false;  // the last save found the file held (logged once a run of them)
    bool retryWanted = false;
    std::optional<Recovery> recovered;
};

// Memory only; for tests that need no disk.
class MemorySettingsStore : public SettingsStore {
protected:
    void Persist(const std::vector<Change>&) override {}
};

}  // namespace engine
