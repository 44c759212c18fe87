/*
 * Fills the in-memory store from the page at opening and sends later changes back as text. Open
 * asks for the list of keys, then fetches and decodes each value; a bad entry is skipped without
 * stopping the rest. Persist reports a refused batch by throwing. Newlines separate the fields
 * both ways, so a key must not hold one.
 */
#include "platform/web/LocalStorageSettings.h"

#include <stdexcept>

#include "platform/Log.h"
#include "platform/web/Browser.h"
#include "platform/web/StoredValue.h"

namespace engine {

std::unique_ptr<LocalStorageSettings> LocalStorageSettings::Open()
{
    std::unique_ptr<LocalStorageSettings> store(new LocalStorageSettings());
    const std::string keys = browser::TakeText(vk_storage_keys()).value_or("");
    size_t begin = 0;
    while (begin < keys.size()) {
        size_t end = keys.find('\n', begin);
        if (end == std::string::npos) end = keys.size();
        const std::string key = keys.substr(begin, end - begin);
        begin = end + 1;
        if (key.empty()) continue;
        const std::optional<std::string> raw = browser::TakeText(vk_storage_get(key.c_str()));
        if (!raw) continue;
        std::optional<Value> value = DecodeStoredValue(*raw);
        if (!value) {
            Log::Error("The stored setting velkaro." + key + " is neither an integer nor a quoted text (" +
                       std::to_string(raw->size()) + " characters); it reads as its default");
            continue;
        }
        store->LoadValue(key, std::move(*value));
    }
    return store;
}

// One batch: the page writes every change, or none when the browser refuses any of them.
void LocalStorageSettings::Persist(const std::vector<Change>& changes)
{
    // Each change takes two lines, the key and then "=" with the encoded value, or "-" when there
    // is no new value: coins set to 30 gives "coins", then "=30".
    std::string batch;
    for (const Change& change : changes) {
        batch += change.Key;
        batch += '\n';
        batch += change.NewValue ? "=" + EncodeStoredValue(*change.NewValue) : std::string("-");
        batch += '\n';
    }
    if (vk_storage_set_batch(batch.c_str()) != 1)
        throw std::runtime_error("the browser's storage refused to store " + std::to_string(changes.size()) +
                                 " settings; none of them changed");
}

}  // namespace engine
