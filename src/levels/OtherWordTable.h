// OtherWordTable: for the answers a player can be shown, the other common English words made of
// exactly the same letters (CENTER: RECENT). Constant data, compiled in: the game reads no word
// list of its own. scripts/other-words.js writes OtherWordTable.cpp from Debian's word lists;
// an answer's other spelling (CENTRE for CENTER) is never a row, the game takes it as right.
#pragma once

#include <array>
#include <span>
#include <string_view>

namespace velkaro {

struct OtherWordRow {
    std::string_view Answer;  // an answer as shown, upper case (CENTER, CENTRE)
    std::string_view Word;    // another word of its letters, upper case (RECENT)
};

// The rows, sorted by answer and then by word.
std::span<const OtherWordRow> OtherWordTable();

}  // namespace velkaro
