// StoredValue: how one setting is written in the browser's localStorage, which keeps only text.
// The two types stay apart: an integer is its decimal digits (`30`, `-1`), a string is a JSON
// string literal (`"3 0 6"`, `""`). Anything else (a hand-edited `abc`, digits out of the int
// range, a broken literal) is not a stored value: the store logs it and reads the default.
// Pure, so it is tested natively.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/SettingsStore.h"

namespace engine {

std::string EncodeStoredValue(const SettingsStore::Value& value);
std::optional<SettingsStore::Value> DecodeStoredValue(std::string_view text);

}  // namespace engine
