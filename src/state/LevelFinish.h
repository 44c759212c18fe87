// LevelFinish: how the level in play was finished, kept in Globals::LevelFinished so that a
// finished level stays finished across a restart (a quit, a kill, a reload): it is shown finished
// again and pays, and reports, nothing a second time.
//
// Stored as text, "<level> <how>": "15 answered", "12 solved", or "25 reward" (answered at a
// milestone, its reward not collected yet). The level's own number is part of it, so a value left
// from another level (an older version that never cleared it, a hand-edited file) finishes
// nothing. "" (and an absent key, as in every file from before) means the level is being played.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velkaro {

struct LevelFinish {
    enum class How { Answered, Solved, RewardWaiting };

    int Level = 0;
    How Way = How::Answered;

    std::string Format() const;  // "15 answered"
    // Nullopt for "" and for anything that is not "<level> <how>" with a level of 1 or more.
    static std::optional<LevelFinish> Parse(std::string_view stored);
    // The stored value, when it finishes `level`; nullopt otherwise (also for another level's).
    static std::optional<How> Of(std::string_view stored, int level);
};

}  // namespace velkaro
