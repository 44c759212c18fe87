/*
 * Turns a finished level into its stored text and back through one table of words, so a word that
 * Format writes is one that Parse knows. Of adds the test that the text belongs to the level asked
 * about.
 */
#include "state/LevelFinish.h"

#include <charconv>

namespace velkaro {

namespace {
struct Word {
    LevelFinish::How Way;
    std::string_view Text;
};
constexpr Word Words[] = {
    {LevelFinish::How::Answered, "answered"},
    {LevelFinish::How::Solved, "solved"},
    {LevelFinish::How::RewardWaiting, "reward"},
};
}  // namespace

std::string LevelFinish::Format() const
{
    for (const Word& w : Words)
        if (w.Way == Way) return std::to_string(Level) + " " + std::string(w.Text);
    return "";
}

std::optional<LevelFinish> LevelFinish::Parse(std::string_view stored)
{
    const size_t space = stored.find(' ');
    if (space == std::string_view::npos || space == 0) return std::nullopt;
    const char* first = stored.data();
    const char* last = first + space;
    int level = 0;
    const auto [ptr, ec] = std::from_chars(first, last, level);
    // The number must run right up to the space: "15x answered" stops early and is refused, as is
    // a number too big for an int.
    if (ec != std::errc() || ptr != last || level < 1) return std::nullopt;
    // The rest must equal a word exactly, so a trailing blank is refused.
    const std::string_view how = stored.substr(space + 1);
    for (const Word& w : Words)
        if (w.Text == how) return LevelFinish{level, w.Way};
    return std::nullopt;
}

std::optional<LevelFinish::How> LevelFinish::Of(std::string_view stored, int level)
{
    const std::optional<LevelFinish> finish = Parse(stored);
    if (!finish || finish->Level != level) return std::nullopt;
    return finish->Way;
}

}  // namespace velkaro
