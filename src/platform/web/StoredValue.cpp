/*
 * Turns a setting into text and back, the first character telling the types apart: a quote means a
 * string, and anything else has to be an integer. Strings are escaped by hand here but read by the
 * JSON parser, so every escape written must be one it understands.
 */
#include "platform/web/StoredValue.h"

#include <charconv>
#include <cstdio>

#include "platform/Json.h"

namespace engine {

namespace {
std::string QuoteJson(std::string_view text)
{
    std::string out = "\"";
    for (const char c : text) {
        // Where char is signed, UTF-8 bytes would be negative and pass the test for control
        // characters below.
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}
}  // namespace

std::string EncodeStoredValue(const SettingsStore::Value& value)
{
    if (const int* i = std::get_if<int>(&value)) return std::to_string(*i);
    return QuoteJson(std::get<std::string>(value));
}

std::optional<SettingsStore::Value> DecodeStoredValue(std::string_view text)
{
    if (!text.empty() && text.front() == '"') {
        const std::string wrapped = "{\"v\":" + std::string(text) + "}";
        const std::optional<JsonObject> object = JsonObject::Parse(wrapped);
        if (!object) return std::nullopt;
        std::optional<std::string> s = object->String("v");
        if (!s) return std::nullopt;
        return SettingsStore::Value(std::move(*s));
    }
    int number = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (first != last && *first == '+') return std::nullopt;  // from_chars would refuse it anyway
    const auto [end, ec] = std::from_chars(first, last, number);
    // from_chars stops at the first character that is no digit, so "12x" parses as 12 and is
    // refused because end falls short of last.
    if (text.empty() || ec != std::errc() || end != last) return std::nullopt;
    return SettingsStore::Value(number);
}

}  // namespace engine
