// Text: one string from parts appended in order, whole numbers written out:
// Concat("+", 5, " coins") == "+5 coins". Texts built this way keep every part where it goes;
// `"literal" + std::string(...)` instead inserts at the front of a temporary, which GCC 12 at
// -O3 reports as an overlapping copy (a false -Wrestrict) and which costs a move of the rest.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

// Parts: anything a std::string_view is made from, or a whole number (not a char or a bool).
template <class... Parts>
std::string Concat(const Parts&... parts)
{
    std::string out;
    [[maybe_unused]] auto append = [&out](const auto& part) {  // unused with no parts
        using Part = std::decay_t<decltype(part)>;
        if constexpr (std::is_integral_v<Part> && !std::is_same_v<Part, char> && !std::is_same_v<Part, bool>)
            out += std::to_string(part);
        else
            out.append(std::string_view(part));
    };
    (append(parts), ...);
    return out;
}

}  // namespace engine
