// Saturating: integer arithmetic on values that come from storage. A stored value may sit at the
// very edge of int (a damaged file, another tool); adding a reward to it must not wrap around.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>

namespace engine {

// a + b, held within int.
constexpr int SaturatingAdd(int a, int b)
{
    return static_cast<int>(std::clamp<int64_t>(int64_t{a} + b, INT_MIN, INT_MAX));
}

}  // namespace engine
