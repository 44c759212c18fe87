/*
 * Builds one English sentence per game event and hands it to engine::Announce. Whole words go
 * through Spelled first, while clues and verdicts go out as they are. Nothing is kept between
 * calls, so the caller alone sets the order of what is said.
 */
#include "gameplay/GameplayAnnouncements.h"

#include "platform/Engine.h"
#include "platform/Text.h"

namespace velkaro::announce {

std::string Spelled(const std::string& letters)
{
    std::string out;
    for (char c : letters) {
        // The separator goes before each letter but the first, so an empty word gives an empty
        // string.
        if (!out.empty()) out += ", ";
        out += c;
    }
    return out;
}

void Level(int number, const std::string& shownLetters, const std::string& clue)
{
    std::string said = engine::Concat("Level ", number, ", ", static_cast<int>(shownLetters.size()),
                                      " letters: ", Spelled(shownLetters), ".");
    // An empty clue drops the whole sentence.
    if (!clue.empty()) said += engine::Concat(" Clue: ", clue, ".");
    engine::Announce(std::move(said));
}

void Letters(const std::string& shownLetters)
{
    engine::Announce(engine::Concat("Shuffled: ", Spelled(shownLetters), "."));
}

void Clue(const std::string& clue)
{
    engine::Announce(engine::Concat("Clue: ", clue, "."));
}

void Revealed(int position, const std::string& letter)
{
    engine::Announce(engine::Concat("Letter ", position + 1, " is ", letter, "."));
}

void Solved(const std::string& answer)
{
    engine::Announce(engine::Concat("Solved: ", Spelled(answer), "."));
}

void Correct()
{
    engine::Announce("Correct!");
}

void NearlyRight()
{
    engine::Announce("Almost there...");
}

void Wrong()
{
    engine::Announce("Not the word");
}

}  // namespace velkaro::announce
