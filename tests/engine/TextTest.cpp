// Concat: parts appended in order, whole numbers written out in full.
#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/Text.h"

namespace {

using engine::Concat;

TEST(Concat, AppendsTextsAndWholeNumbersInOrder)
{
    const std::string owned = "own";
    const std::string_view view = "view";
    // The expected texts show that nothing is put between parts: -3, 42 and 0 run together as
    // -3420. The row with INT_MIN and LLONG_MAX would catch a number narrowed on the way, or a
    // sign lost at the lowest int.
    const struct {
        std::string Made;
        const char* Expected;
    } cases[] = {
        {Concat(), ""},
        {Concat("plain"), "plain"},
        {Concat("+", 5, " coins"), "+5 coins"},
        {Concat(owned, "-", view), "own-view"},
        {Concat(-3, size_t{42}, 0), "-3420"},
        {Concat(INT_MIN, "/", LLONG_MAX), "-2147483648/9223372036854775807"},
        {Concat("\"", std::string_view("key"), "\"[", size_t{7}, "]"), "\"key\"[7]"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.Made, c.Expected);
}

}  // namespace
