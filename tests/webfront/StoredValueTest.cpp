// How a setting is written in localStorage and read back, and the bounded analytics lines.
#include <gtest/gtest.h>

#include <string>

#include "platform/web/KeptLines.h"
#include "platform/web/StoredValue.h"

namespace {

using engine::DecodeStoredValue;
using engine::EncodeStoredValue;
using Value = engine::SettingsStore::Value;

TEST(StoredValue, EveryValueReadsBackAsItselfAndItsType)
{
    // The lowest int is spelled as a subtraction because 2147483648 alone does not fit an int, so
    // its negation would have a wider type.
    const Value values[] = {
        Value(0),      Value(30),          Value(-1),       Value(2147483647),   Value(-2147483647 - 1),
        Value(""),     Value("3 0 6"),     Value("12"),     Value("say \"hi\""), Value("back\\slash"),
        Value("a\nb"), Value("tab\there"), Value("Ünïcödé")};
    for (const Value& v : values) {
        const std::string text = EncodeStoredValue(v);
        const auto back = DecodeStoredValue(text);
        // Stops the test here on failure, since the next line dereferences the result and an empty
        // optional has nothing to read.
        ASSERT_TRUE(back) << text;
        EXPECT_EQ(*back, v) << text;
    }
}

TEST(StoredValue, IntegersAndTextsStayApart)
{
    EXPECT_EQ(EncodeStoredValue(Value(12)), "12");
    // The surrounding quotes are what tells the text "12" from the number 12 once both are plain
    // strings in storage.
    EXPECT_EQ(EncodeStoredValue(Value("12")), "\"12\"");
    EXPECT_EQ(DecodeStoredValue("12"), std::optional<Value>(Value(12)));
    EXPECT_EQ(DecodeStoredValue("\"12\""), std::optional<Value>(Value("12")));
}

TEST(StoredValue, AnythingElseIsNoStoredValue)
{
    // Decoding must consume the whole text, so stray spaces or trailing letters fail it;
    // 2147483648 and -2147483649 each lie one past the int range.
    const char* garbage[] = {
        "",           "lots",        "12abc",          " 12",        "12 ",      "+5",       "1e3",  "0x10",
        "2147483648", "-2147483649", "99999999999999", "\"unclosed", "\"a\"b\"", "'quoted'", "null", "[1]",
        "{\"v\":1}"};
    for (const char* text : garbage) EXPECT_FALSE(DecodeStoredValue(text)) << text;
}

TEST(KeptLines, TheNewestLinesAreKeptWithinTheCap)
{
    struct Case {
        const char* kept;
        const char* line;
        size_t cap;
        const char* expected;
    };
    // The cap counts each line's newline too: "aaa\nbbb\n" plus "ccc\n" is 12, so dropping "aaa\n"
    // brings it to 8. Seven characters fill a cap of 8 exactly, while eight need 9 and leave the
    // kept lines untouched.
    const Case cases[] = {
        {"", "a", 10, "a\n"},
        {"a\nb\n", "c", 10, "a\nb\nc\n"},
        {"aaa\nbbb\n", "ccc", 8, "bbb\nccc\n"},     // the oldest goes first
        {"aaa\nbbb\n", "ccccccc", 8, "ccccccc\n"},  // as many as it takes
        {"aaa\n", "cccccccc", 8, "aaa\n"},          // a line that could never fit is dropped
        {"aaa\n", "ccccccc", 8, "ccccccc\n"},       // one that exactly fits is kept alone
    };
    for (const Case& c : cases) EXPECT_EQ(engine::KeepNewestLines(c.kept, c.line, c.cap), c.expected) << c.line;
}

}  // namespace
