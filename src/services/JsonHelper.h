// JsonHelper: reads an array of records wrapped in an object's member "Items", the shape of the
// cross-promotion index: {"Items": [{...}, {...}]}. A record type lists its text fields in
// `static constexpr JsonFields` (name and member); members are matched by exact name, other
// members are ignored, and a member that is absent (or not a JSON string) leaves its field empty.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Json.h"

namespace velkaro {

template <class T>
struct JsonField {
    const char* Name;
    std::string T::*Member;
};

class JsonHelper {
public:
    static constexpr std::string_view ItemsKey = "Items";

    // The records of "Items"; nullopt when the text does not parse (or passes `limits`: then it
    // is not parsed at all), is not an object, or has no "Items" array of objects, with the reason
    // in `error` (when given). An empty array is a valid, empty result.
    template <class T>
    static std::optional<std::vector<T>> FromJson(std::string_view json, std::string* error = nullptr,
                                                  const engine::JsonLimits& limits = {})
    {
        std::optional<engine::JsonObject> wrapper = engine::JsonObject::Parse(json, error, limits);
        if (!wrapper) return std::nullopt;
        std::optional<std::vector<engine::JsonObject>> objects = wrapper->ObjectArray(ItemsKey, error);
        if (!objects) return std::nullopt;
        std::vector<T> items;
        items.reserve(objects->size());
        for (const engine::JsonObject& object : *objects) {
            T& item = items.emplace_back();
            for (const JsonField<T>& field : T::JsonFields)
                if (std::optional<std::string> text = object.String(field.Name)) item.*field.Member = std::move(*text);
        }
        return items;
    }
};

}  // namespace velkaro
