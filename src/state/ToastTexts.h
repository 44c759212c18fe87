// ToastTexts: the top toast's messages that are made from what the player did. Set one as
// Globals::ToastMessage and activate the toast to show it.
#pragma once

#include <string>
#include <string_view>

namespace velkaro {

// A complete answer that spells another real word: "RECENT is a word, but not this one".
inline std::string OtherWordToast(std::string_view word)
{
    return std::string(word) + " is a word, but not this one";
}

}  // namespace velkaro
