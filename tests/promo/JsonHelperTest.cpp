// Reading records out of an "Items" array: fields by exact name, absent or non-text members left
// empty, other members ignored, and every shape that is not an object with an "Items" array of
// objects refused.
#include <gtest/gtest.h>

#include "services/JsonHelper.h"
#include "services/SelfAdItem.h"

namespace velkaro {
namespace {

// Four items must give four records in the same order, even when nothing in an item is usable. In
// the second, "FileName" differs from "fileName" only by case, so the file name stays empty while
// the package is still read.
TEST(JsonHelper, ReadsEveryItemFieldByName)
{
    const auto items = JsonHelper::FromJson<SelfAdItem>(R"({
        "Items": [
            {"fileName": "garden.png", "androidPackageName": "com.example.garden", "iosAppId": "1234567"},
            {"androidPackageName": "com.example.tiles", "extra": "ignored", "FileName": "wrong case"},
            {"fileName": 7, "androidPackageName": null, "iosAppId": ["x"]},
            {}
        ],
        "Version": 3
    })");
    ASSERT_TRUE(items);
    EXPECT_EQ(*items, (std::vector<SelfAdItem>{{"garden.png", "com.example.garden", "1234567"},
                                               {"", "com.example.tiles", ""},
                                               {"", "", ""},
                                               {"", "", ""}}));
}

// An empty list is a success and must stay distinct from nullopt, which means the text was
// refused.
TEST(JsonHelper, AnEmptyItemsArrayIsAnEmptyList)
{
    const auto items = JsonHelper::FromJson<SelfAdItem>(R"({"Items": []})");
    // Has to stop the test here, as the next line dereferences the optional.
    ASSERT_TRUE(items);
    EXPECT_TRUE(items->empty());
}

// One bad element refuses the whole text: in the last case item 0 is fine, but item 1 is a string,
// so no partial list comes back and the error names index 1, counted from zero. The second case is
// cut off before its closing brackets, and "items" in lower case counts as a missing member.
TEST(JsonHelper, RefusesAnythingButAnObjectWithAnItemsArrayOfObjects)
{
    const struct {
        const char* json;
        const char* error;
    } cases[] = {
        {"", "not valid JSON"},
        {R"({"Items": [{"fileName": "a.png"})", "not valid JSON"},
        {R"([{"fileName": "a.png"}])", "not an object"},
        {R"({"items": []})", "no member \"Items\""},
        {R"({"Items": null})", "\"Items\" is null, not an array"},
        {R"({"Items": {"fileName": "a.png"}})", "\"Items\" is object, not an array"},
        {R"({"Items": [{"fileName": "a.png"}, "b.png"]})", "\"Items\"[1] is string, not an object"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(JsonHelper::FromJson<SelfAdItem>(c.json, &error), std::nullopt) << c.json;
        // Matches part of the message, so the helper may put more text around it.
        EXPECT_NE(error.find(c.error), std::string::npos) << c.json << ": " << error;
    }
}

}  // namespace
}  // namespace velkaro
