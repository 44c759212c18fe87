// KeyType: what an on-screen key does when pressed.
#pragma once

#include <cstdint>

namespace velkaro {

enum class KeyType : int32_t {
    Text = 0,    // types its letter
    Delete = 1,  // removes the last typed letter
    Reset = 2,   // clears the typed answer
};

}  // namespace velkaro
