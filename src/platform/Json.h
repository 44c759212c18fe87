// Json: a small reader of JSON objects for the game, so that game code never includes a JSON
// library itself. Read-only: parse a text whose top level is an object, then look members up by
// exact name. Bad input from outside (disk, network) is reported through the returned values,
// never by an assert or an exception.
//
// Limits. A parsed document costs many times its text (every array and object is a heap block of
// its own), so text from outside is measured before it is parsed: at most JsonLimits::MaxBytes of
// it, nested at most MaxDepth deep. Eight MiB of "[" would otherwise cost over 600 MB.
//
// A JsonObject shares the parsed document with the objects taken from it, so it stays valid on
// its own after the text and the object it came from are gone. Safe to use from any thread;
// one object is not meant to be shared between threads while it is read.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct JsonLimits {
    size_t MaxBytes = size_t{1} << 20;  // of the text
    int MaxDepth = 32;                  // arrays and objects inside one another; the top object is 1
};

class JsonObject {
public:
    // The object at the top of `text`; nullopt when the text is not valid JSON, is longer or
    // nested deeper than `limits` allow (nothing is parsed then), or its top level is not an
    // object, with the reason in `error` (when given).
    static std::optional<JsonObject> Parse(std::string_view text, std::string* error = nullptr,
                                           const JsonLimits& limits = {});

    bool Has(std::string_view key) const;  // a member of that exact name, of any type
    // The member's text; nullopt when it is absent or not a JSON string.
    std::optional<std::string> String(std::string_view key) const;
    // The objects of an array member; nullopt when the member is absent, not an array, or holds
    // anything but objects (then `error`, when given, says which).
    std::optional<std::vector<JsonObject>> ObjectArray(std::string_view key, std::string* error = nullptr) const;

    ~JsonObject();
    JsonObject(const JsonObject&);
    JsonObject& operator=(const JsonObject&);
    JsonObject(JsonObject&&) noexcept;
    JsonObject& operator=(JsonObject&&) noexcept;

private:
    struct Document;  // the parsed text; keeps the library out of this header
    JsonObject(std::shared_ptr<const Document> document, const void* value);

    std::shared_ptr<const Document> theDocument;
    const void* theValue = nullptr;  // non-owning: one object node within theDocument
};

}  // namespace engine
