/*
 * Keeps settings in a map and, beside it, the set of keys touched since the last successful save.
 * Setters and DeleteKey change the map and mark the key; Save turns the marked keys into a list of
 * changes and hands it to Persist. The marks are cleared only when Persist returns normally, and
 * the failing, busy and retryWanted flags record how the last attempt went.
 */
#include "platform/SettingsStore.h"

#include <exception>

#include "platform/Log.h"

namespace engine {

int SettingsStore::GetInt(std::string_view key, int defaultValue) const
{
    auto it = values.find(key);
    if (it == values.end()) return defaultValue;
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : defaultValue;
}

std::string SettingsStore::GetString(std::string_view key, std::string_view defaultValue) const
{
    auto it = values.find(key);
    if (it == values.end()) return std::string(defaultValue);
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string(defaultValue);
}

bool SettingsStore::HasKey(std::string_view key) const
{
    return values.find(key) != values.end();
}

std::optional<SettingsStore::Value> SettingsStore::GetValue(std::string_view key) const
{
    auto it = values.find(key);
    if (it == values.end()) return std::nullopt;
    return it->second;
}

void SettingsStore::SetValue(std::string_view key, const std::optional<Value>& value)
{
    if (!value)
        DeleteKey(key);
    else if (const int* i = std::get_if<int>(&*value))
        SetInt(key, *i);
    else
        SetString(key, std::get<std::string>(*value));
}

namespace {
// Only the key matters; the stored bool is not read. Looking first avoids building a string for a
// key already marked.
template <class Map>
void MarkDirty(Map& dirty, std::string_view key)
{
    if (dirty.find(key) == dirty.end()) dirty.emplace(std::string(key), true);
}
}  // namespace

void SettingsStore::SetInt(std::string_view key, int value)
{
    if (auto it = values.find(key); it != values.end())
        it->second = value;
    else
        values.emplace(std::string(key), value);
    MarkDirty(theDirty, key);
}

void SettingsStore::SetString(std::string_view key, std::string_view value)
{
    if (auto it = values.find(key); it != values.end())
        it->second = std::string(value);
    else
        values.emplace(std::string(key), std::string(value));
    MarkDirty(theDirty, key);
}

void SettingsStore::DeleteKey(std::string_view key)
{
    if (auto it = values.find(key); it != values.end()) {
        values.erase(it);
        MarkDirty(theDirty, key);
    }
}

void SettingsStore::Save()
{
    if (theDirty.empty()) return;
    std::vector<Change> changes;
    changes.reserve(theDirty.size());
    // Changes carry the value held now, not each write: a key set to 1, then 2, gives one change
    // with 2, and a key since deleted gives nullopt.
    for (const auto& [key, unused] : theDirty) {
        auto it = values.find(key);
        changes.push_back({key, it == values.end() ? std::nullopt : std::optional<Value>(it->second)});
    }
    try {
        // Must come before the clear, so that an exception leaves every mark in place for the next
        // attempt.
        Persist(changes);
        theDirty.clear();
        ++saves;
        if (failing || busy) Log::Info("The settings are saved again");
        failing = busy = retryWanted = false;
    } catch (const Busy& e) {
        // Busy is caught ahead of std::exception, its base, which would otherwise count it as a
        // failure.
        if (!busy && !failing) Log::Info(std::string("The settings wait in memory for a moment: ") + e.what());
        busy = true;
        retryWanted = true;
    } catch (const std::exception& e) {
        if (!failing)
            Log::Error(std::string("The settings could not be saved (they are kept in memory and saved at the next "
                                   "change): ") +
                       e.what());
        failing = true;
        // Any failure but Refused may pass by itself, so only Refused turns the retry off.
        retryWanted = dynamic_cast<const Refused*>(&e) == nullptr;
    }
}

void SettingsStore::SavingUnavailable(std::string_view why)
{
    if (!failing)
        Log::Error("The settings cannot be saved now (they are kept in memory and saved as soon as they can be): " +
                   std::string(why));
    failing = true;
}

void SettingsStore::LoadValue(std::string key, Value value)
{
    // Leaves the key unmarked, so loading does not cause a save.
    values[std::move(key)] = std::move(value);
}

}  // namespace engine
