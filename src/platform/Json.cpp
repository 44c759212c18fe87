/*
 * Checks a text's size and nesting, parses it into one shared tree, and hands out light handles
 * that point into that tree. Each handle pairs shared ownership of the whole document with a raw
 * pointer to one object inside it, so lookups walk the tree in place and copy only the strings
 * they return. Failures come back as an empty optional, with a reason where the caller passed an
 * error string.
 */
#include "platform/Json.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/Text.h"

namespace engine {

// The parsed tree's destructor throws nothing: the check follows the library's assertions.
// NOLINTNEXTLINE(bugprone-exception-escape)
struct JsonObject::Document {
    nlohmann::json Root;
};

namespace {
const nlohmann::json& Node(const void* value)
{
    return *static_cast<const nlohmann::json*>(value);
}

// The value must be an object, which Parse and ObjectArray both check before they build a handle.
// The returned pointer lives as long as the document.
const nlohmann::json* Member(const void* value, std::string_view key)
{
    const nlohmann::json& object = Node(value);
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

void SetError(std::string* error, std::string message)
{
    if (error) *error = std::move(message);
}

// The deepest nesting of arrays and objects in `text`, brackets inside strings not counted; stops
// counting once past `limit`. One pass, nothing allocated: it runs before the parser does.
int NestingDepth(std::string_view text, int limit)
{
    // For [{"a":"["}] the result is 2, as the bracket inside the string is skipped. A stray
    // closing bracket leaves the depth at 0; judging whether the text is valid is left to the
    // parser.
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
            // With a limit of 32 the scan ends at the 33rd open bracket and returns 33, enough for
            // the caller's comparison.
            if (deepest > limit) break;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}
}  // namespace

JsonObject::JsonObject(std::shared_ptr<const Document> document, const void* value)
    : theDocument(std::move(document)), theValue(value)
{
}

JsonObject::~JsonObject() = default;
JsonObject::JsonObject(const JsonObject&) = default;
JsonObject& JsonObject::operator=(const JsonObject&) = default;
// A move empties theDocument but copies the raw theValue, so a moved-from object must not be read
// until it is assigned again.
JsonObject::JsonObject(JsonObject&&) noexcept = default;
JsonObject& JsonObject::operator=(JsonObject&&) noexcept = default;

std::optional<JsonObject> JsonObject::Parse(std::string_view text, std::string* error, const JsonLimits& limits)
{
    if (text.size() > limits.MaxBytes) {
        SetError(error, Concat("longer than ", limits.MaxBytes, " bytes (", text.size(), ")"));
        return std::nullopt;
    }
    if (NestingDepth(text, limits.MaxDepth) > limits.MaxDepth) {
        SetError(error, Concat("nested deeper than ", limits.MaxDepth, " arrays and objects"));
        return std::nullopt;
    }
    auto document = std::make_shared<Document>();
    // No exceptions from the library: a parse error comes back as a discarded value.
    document->Root = nlohmann::json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (document->Root.is_discarded()) {
        SetError(error, "not valid JSON");
        return std::nullopt;
    }
    if (!document->Root.is_object()) {
        SetError(error, Concat("the top level is ", document->Root.type_name(), ", not an object"));
        return std::nullopt;
    }
    // Taken before the call because the move may empty `document` before another argument is
    // evaluated. The address stays good, as moving the pointer does not move the tree.
    const void* root = &document->Root;
    return JsonObject(std::move(document), root);
}

bool JsonObject::Has(std::string_view key) const
{
    // A member whose value is null still counts as present.
    return Member(theValue, key) != nullptr;
}

std::optional<std::string> JsonObject::String(std::string_view key) const
{
    const nlohmann::json* member = Member(theValue, key);
    if (!member || !member->is_string()) return std::nullopt;
    return member->get<std::string>();
}

std::optional<std::vector<JsonObject>> JsonObject::ObjectArray(std::string_view key, std::string* error) const
{
    const nlohmann::json* member = Member(theValue, key);
    if (!member) {
        SetError(error, Concat("no member \"", key, "\""));
        return std::nullopt;
    }
    if (!member->is_array()) {
        SetError(error, Concat("\"", key, "\" is ", member->type_name(), ", not an array"));
        return std::nullopt;
    }
    // All or nothing: for [{}, 1] the error names index 1 and the object already gathered is
    // dropped. An empty array gives an empty vector, not nullopt.
    std::vector<JsonObject> objects;
    objects.reserve(member->size());
    for (size_t i = 0; i < member->size(); ++i) {
        const nlohmann::json& element = (*member)[i];
        if (!element.is_object()) {
            SetError(error, Concat("\"", key, "\"[", i, "] is ", element.type_name(), ", not an object"));
            return std::nullopt;
        }
        objects.push_back(JsonObject(theDocument, &element));
    }
    return objects;
}

}  // namespace engine
