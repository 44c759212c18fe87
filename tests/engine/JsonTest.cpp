// The JSON object reader: what parses, what each look-up returns for members of every type, and
// that objects taken from a document outlive the text and the object they came from.
#include <gtest/gtest.h>

#include "platform/Json.h"

namespace engine {
namespace {

TEST(JsonObject, ParsesOnlyValidTextWhoseTopLevelIsAnObject)
{
    // Broken text and valid text with the wrong top level are told apart by the reason: the second
    // kind names the type that was found.
    const struct {
        const char* text;
        bool parses;
        const char* error;  // part of the reason given
    } cases[] = {
        {"{}", true, ""},
        {"  {\"a\": 1}\n", true, ""},
        {"", false, "not valid JSON"},
        {"{", false, "not valid JSON"},
        {"{\"a\": 1,}", false, "not valid JSON"},
        {"{\"a\": 1} trailing", false, "not valid JSON"},
        {"{'a': 1}", false, "not valid JSON"},
        {"[]", false, "array, not an object"},
        {"\"text\"", false, "string, not an object"},
        {"null", false, "null, not an object"},
        {"\xEF\xBB\xBF{}", true, ""},                    // a byte-order mark, as some editors save
        {"{\"a\": \"\xFF\"}", false, "not valid JSON"},  // not UTF-8
    };
    for (const auto& c : cases) {
        // Fresh for each case, so a reason left by the case before cannot satisfy the check.
        std::string error;
        const bool parsed = JsonObject::Parse(c.text, &error).has_value();
        EXPECT_EQ(parsed, c.parses) << c.text;
        if (!c.parses) {
            // Only a part is searched for, which leaves the rest of the message free to change.
            EXPECT_NE(error.find(c.error), std::string::npos) << c.text << ": " << error;
        }
    }
    EXPECT_FALSE(JsonObject::Parse("nope").has_value()) << "the reason is optional";
}

// Text from outside is measured before it is parsed: its length, and how deep arrays and objects
// sit inside one another (brackets inside strings, escaped quotes included, are not nesting).
TEST(JsonObject, RefusesTextLongerOrDeeperThanItsLimitsBeforeParsing)
{
    // One object around depth - 1 arrays: nested(4) is {"a": [[[]]]}. The depth must be at least
    // 1, since a negative count would turn into a huge size_t.
    const auto nested = [](int depth) {  // `depth` levels, the top object counted
        return "{\"a\": " + std::string(static_cast<size_t>(depth - 1), '[') +
               std::string(static_cast<size_t>(depth - 1), ']') + "}";
    };
    // At most 64 bytes and 4 levels, small enough for the cases below to sit right at each limit
    // and one step past it.
    const JsonLimits limits{64, 4};
    const struct {
        const char* what;
        std::string text;
        const char* error;  // "" when it parses
    } cases[] = {
        {"as deep as it may be", nested(4), ""},
        {"a level deeper", nested(5), "nested deeper than 4 arrays and objects"},
        {"objects count as arrays do", R"({"a": {"b": {"c": {"d": {"e": 1}}}}})", "nested deeper than 4"},
        {"brackets in a string", R"({"a": "[[[[[[{{{{{{"})", ""},
        {"an escaped quote does not end the string", R"({"a": "\"[[[[[[\\"})", ""},
        {"closers in a string do not undo the depth", R"({"a": [[[["]]]]]"]]]]})", "nested deeper than 4"},
        {"unbalanced closers are not negative depth", R"(]]]]{"a": [[[1]]]})", "not valid JSON"},
        {"exactly as long as it may be", "{\"a\": \"" + std::string(64 - 9, 'x') + "\"}", ""},
        {"a byte longer", "{\"a\": \"" + std::string(64 - 8, 'x') + "\"}", "longer than 64 bytes (65)"},
    };
    for (const auto& c : cases) {
        std::string error;
        const bool parsed = JsonObject::Parse(c.text, &error, limits).has_value();
        EXPECT_EQ(parsed, std::string_view(c.error).empty()) << c.what << ": " << error;
        if (!parsed) {
            EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
        }
    }
    // No limits are passed from here on, so these lines pin the defaults that other callers get.
    EXPECT_TRUE(JsonObject::Parse(nested(32)).has_value()) << "the default depth is 32";
    EXPECT_FALSE(JsonObject::Parse(nested(33)).has_value());
    // 8 << 20 is 8388608 opening brackets, far past the default depth as well as the length.
    EXPECT_FALSE(JsonObject::Parse(std::string(8 << 20, '[')).has_value()) << "and the default length 1 MiB";
}

TEST(JsonObject, StringsAreReadOnlyFromStringMembersMatchedExactly)
{
    const auto object = JsonObject::Parse(R"({"name": "Ada", "empty": "", "n": 3, "b": true, "x": null,
                                              "o": {}, "a": [], "esc": "line\nbreak \u00e9", "Name": "other"})");
    ASSERT_TRUE(object);
    EXPECT_EQ(object->String("name"), "Ada");
    EXPECT_EQ(object->String("Name"), "other") << "names are matched by exact case";
    // An empty string is a value, not the nullopt of a missing member.
    EXPECT_EQ(object->String("empty"), "");
    EXPECT_EQ(object->String("esc"), "line\nbreak \xC3\xA9");
    // Numbers and booleans are not converted to text, and "nam" shows that the start of a name
    // does not match.
    for (const char* notText : {"n", "b", "x", "o", "a", "absent", "nam"})
        EXPECT_EQ(object->String(notText), std::nullopt) << notText;
    // Has tells a member that is null from one that is absent; String gives nullopt for both.
    EXPECT_TRUE(object->Has("x"));
    EXPECT_FALSE(object->Has("absent"));
}

TEST(JsonObject, ObjectArraysHoldOnlyObjects)
{
    const auto object = JsonObject::Parse(R"({"list": [{"k": "1"}, {"k": "2"}, {}], "none": [], "mixed": [{}, 7],
                                              "notArray": {"k": "v"}})");
    ASSERT_TRUE(object);
    const auto list = object->ObjectArray("list");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 3u);
    EXPECT_EQ((*list)[1].String("k"), "2");
    EXPECT_EQ((*list)[2].String("k"), std::nullopt);
    // An empty array gives an empty list; nullopt is kept for failures.
    EXPECT_EQ(object->ObjectArray("none")->size(), 0u);

    // One wrong element fails the whole array, and the reason gives its index from 0: in "mixed"
    // the {} at 0 passes and the 7 at 1 does not.
    const struct {
        const char* key;
        const char* error;
    } bad[] = {{"mixed", "\"mixed\"[1] is number, not an object"},
               {"notArray", "\"notArray\" is object, not an array"},
               {"absent", "no member \"absent\""}};
    for (const auto& b : bad) {
        std::string error;
        EXPECT_EQ(object->ObjectArray(b.key, &error), std::nullopt) << b.key;
        // These reasons are compared whole, so a change of wording has to be made here too.
        EXPECT_EQ(error, b.error);
    }
}

TEST(JsonObject, ObjectsTakenFromADocumentOutliveTheTextAndTheirParent)
{
    // Declared outside the block so that it outlives the text, the document and the list it is
    // taken from.
    std::optional<JsonObject> first;
    {
        std::string text = R"({"items": [{"name": "kept"}]})";
        auto object = JsonObject::Parse(text);
        ASSERT_TRUE(object);
        // The list is a temporary that ends with this statement, so the object is copied out of it
        // here.
        first = object->ObjectArray("items")->at(0);
        // Overwritten in place before it is freed: a member still pointing into the text would
        // read x's, not old bytes that happen to be intact.
        text.assign(text.size(), 'x');
    }
    JsonObject copy = *first;
    // The copy must hold its data itself, or share its ownership, because the object it was copied
    // from ends here.
    first.reset();
    EXPECT_EQ(copy.String("name"), "kept");
}

}  // namespace
}  // namespace engine
