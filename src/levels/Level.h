// Level: one level of the catalogue, the answer word and its clue. The catalogue (Levels.h)
// owns every Level for the whole run; callers keep references to them.
#pragma once

#include <string>
#include <utility>

namespace velkaro {

class Level {
public:
    Level(std::string question, std::string hint) : Question(std::move(question)), Hint(std::move(hint)) {}

    std::string Question;  // the answer word: upper-case A to Z, 5 to 9 letters
    std::string Hint;      // the clue, free text as the player reads it
};

}  // namespace velkaro
