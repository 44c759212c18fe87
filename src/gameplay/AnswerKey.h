// AnswerKey: the record of one answer slot of the level in play. The gameplay controller owns
// one per letter (index = position in the word); the slot node only displays it.
// Invariants: a slot is empty exactly when EnteredLetter is ""; a revealed slot is never empty.
#pragma once

#include <string>

namespace velkaro {

struct AnswerKey {
    AnswerKey(std::string letter, int pos, std::string entered, bool isRevealed)
        : CorrectLetter(std::move(letter)), EnteredLetter(std::move(entered)), Pos(pos), IsRevealed(isRevealed)
    {
    }

    std::string CorrectLetter;  // the answer's letter here, one upper-case letter
    std::string EnteredLetter;  // "" when empty, else the text of the key that filled it
    int Pos = 0;                // position in the word, from 0
    bool IsRevealed = false;    // revealed by the reveal assist; can never be emptied
};

}  // namespace velkaro
