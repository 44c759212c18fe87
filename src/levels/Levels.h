// Levels: the level catalogue, a behaviour on the "Systems" node.
//  - Its creation hook fills the catalogue once per run from LevelTable; the first Levels
//    created becomes Instance, any later one stays empty and changes nothing.
//  - GetLevel(n) returns level n (0 to 141) with its word in the player's spelling; the
//    adapted word is written back, so a level keeps the spelling it was first shown in for
//    the rest of the run.
//  - OtherSpelling and IsOtherWord answer from the compiled-in tables, for judging an answer.
//  - The catalogue owns its Level records; references to them stay valid while it lives.
// Main thread only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "levels/Level.h"
#include "platform/Behaviour.h"

namespace velkaro {

class Levels : public engine::Behaviour {
public:
    ~Levels() override;

    static inline bool sIsInited = false;      // the catalogue of this run has been filled
    static inline Levels* Instance = nullptr;  // non-owning: the filled catalogue, or null

    // Level `levelNumber` with its word in the chosen spelling; throws std::out_of_range
    // outside 0..141.
    Level& GetLevel(int levelNumber);
    const std::vector<Level>& AllLevels() const { return allLevels; }  // the stored rows, in order
    // `word` in the other spelling ("CENTRE" for "CENTER", "CENTER" for "CENTRE"), or "" for a
    // word that is spelt one way only.
    static std::string OtherSpelling(const std::string& word);
    // Whether `typed` is another common word made of the letters of `answer` as shown (RECENT for
    // CENTER), by OtherWordTable; never true for the answer itself or its other spelling.
    static bool IsOtherWord(std::string_view answer, std::string_view typed);

    // Every word back to its stored form, as at the start of a run, so that the next GetLevel
    // spells it for the stored choice again (progress brought from another device may hold the
    // other spelling).
    void ForgetSpellings();

    static void ResetLaunchState();  // sIsInited false, Instance null

protected:
    void OnCreate() override;

private:
    std::string FixSpelling(const std::string& text) const;

    std::vector<Level> allLevels;  // filled once, never resized afterwards
};

}  // namespace velkaro
