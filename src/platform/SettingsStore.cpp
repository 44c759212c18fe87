#include "platform/SettingsStore.h"

#include <exception>

#include "platform/Log.h"

namespace engine {

int SettingsStore::GetInt(std::string_view key, int defaultValue) const
{
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : defaultValue;
}

std::string SettingsStore::GetString(std::string_view key, std::string_view defaultValue) const
{
    auto it = values_.find(key);
    if (it == values_.end()) return std::string(defaultValue);
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string(defaultValue);
}

bool SettingsStore::HasKey(std::string_view key) const
{
    return values_.find(key) != values_.end();
}

std::optional<SettingsStore::Value> SettingsStore::GetValue(std::string_view key) const
{
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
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
template <class Map>
void MarkDirty(Map& dirty, std::string_view key)
{
    if (dirty.find(key) == dirty.end()) dirty.emplace(std::string(key), true);
}
}  // namespace

void SettingsStore::SetInt(std::string_view key, int value)
{
    if (auto it = values_.find(key); it != values_.end())
        it->second = value;
    else
        values_.emplace(std::string(key), value);
    MarkDirty(dirty_, key);
}

void SettingsStore::SetString(std::string_view key, std::string_view value)
{
    if (auto it = values_.find(key); it != values_.end())
        it->second = std::string(value);
    else
        values_.emplace(std::string(key), std::string(value));
    MarkDirty(dirty_, key);
}

void SettingsStore::DeleteKey(std::string_view key)
{
    if (auto it = values_.find(key); it != values_.end()) {
        values_.erase(it);
        MarkDirty(dirty_, key);
    }
}

void SettingsStore::Save()
{
    if (dirty_.empty()) return;
    std::vector<Change> changes;
    changes.reserve(dirty_.size());
    for (const auto& [key, unused] : dirty_) {
        auto it = values_.find(key);
        changes.push_back({key, it == values_.end() ? std::nullopt : std::optional<Value>(it->second)});
    }
    try {
        Persist(changes);
        dirty_.clear();
        ++saves_;
        if (failing_ || busy_) Log::Info("The settings are saved again");
        failing_ = busy_ = retryWanted_ = false;
    } catch (const Busy& e) {
        if (!busy_ && !failing_) Log::Info(std::string("The settings wait in memory for a moment: ") + e.what());
        busy_ = true;
        retryWanted_ = true;
    } catch (const std::exception& e) {
        if (!failing_)
            Log::Error(std::string("The settings could not be saved (they are kept in memory and saved at the next "
                                   "change): ") +
                       e.what());
        failing_ = true;
        retryWanted_ = dynamic_cast<const Refused*>(&e) == nullptr;
    }
}

void SettingsStore::SavingUnavailable(std::string_view why)
{
    if (!failing_)
        Log::Error("The settings cannot be saved now (they are kept in memory and saved as soon as they can be): " +
                   std::string(why));
    failing_ = true;
}

void SettingsStore::LoadValue(std::string key, Value value)
{
    values_[std::move(key)] = std::move(value);
}

}  // namespace engine
