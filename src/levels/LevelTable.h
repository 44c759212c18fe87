// LevelTable: the game's built-in levels as compiled-in rows, index = level number.
//  - Row 0 is a placeholder that repeats level 1, so a level number is an index with no offset.
//  - Rows 1 to 140 are the playable levels in the order they are played; row 141 is kept but is
//    never shown (past level 140 the game shows the all-levels-completed screen).
//  - Words are stored in the spelling below; Levels adapts a few of them to the player's
//    choice of American or British spelling when a level is looked up.
// The rules the content keeps (length counts, uniqueness, letters, clue hygiene) are checked
// row by row in tests/game/LevelTableTest.cpp, and each answer's spelling against Debian's
// word lists in tests/game/LevelWordListsTest.cpp, so edit the words freely and run the tests.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace velkaro {

struct LevelRow {
    std::string_view Question;
    std::string_view Hint;
};

inline constexpr std::size_t LevelTableSize = 142;

// The rows in index order; constant data, built with no parsing.
const std::array<LevelRow, LevelTableSize>& LevelTable();

}  // namespace velkaro
