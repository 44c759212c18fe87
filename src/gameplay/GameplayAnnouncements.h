// GameplayAnnouncements: what the gameplay screen says for a player who cannot see it, at the
// moments a sighted player sees something change (engine::Announce, polite). Letters are said
// one by one ("L, E, M, A, C"): a shuffled word is not a word to pronounce.
#pragma once

#include <string>

namespace velkaro::announce {

// A level laid out or shown again: "Level 2, 5 letters: L, E, M, A, C." and its clue once bought.
void Level(int number, const std::string& shownLetters, const std::string& clue);
void Letters(const std::string& shownLetters);           // a reshuffle: "Shuffled: M, A, C, E, L."
void Clue(const std::string& clue);                      // bought: "Clue: Desert animal."
void Revealed(int position, const std::string& letter);  // "Letter 3 is M." (position from 0)
void Solved(const std::string& answer);                  // "Solved: C, A, M, E, L."
// The verdicts on a complete answer.
void Correct();      // "Correct!"
void NearlyRight();  // "Almost there..."
void Wrong();        // "Not the word"

std::string Spelled(const std::string& letters);  // "LEMAC" -> "L, E, M, A, C"

}  // namespace velkaro::announce
