// Animators, dissolve effects, the local date-time patterns and the engine generator.
#include <climits>
#include <cmath>

#include "engine/EngineFixture.h"

namespace enginetest {
namespace {

// The scale rises from 1 to 1.5 at the halfway key and falls back to 1, then the state hands over
// to Idle. The tests that use it list Idle in States next to it.
AnimState Pulse()
{
    return {"Pulse", {{0.0f, 1.0f}, {0.5f, 1.5f}, {1.0f, 1.0f}}, false, "Idle"};
}
// A single key, so the pose is the same at whatever time it is read: scale 1.
AnimState Idle()
{
    return {"Idle", {{0.0f, 1.0f}}, false, ""};
}

TEST_F(EngineTest, AnAnimatorPlaysItsEntryStateOnEveryActivationWithParametersReset)
{
    Node& n = engine.LoadScene(std::make_unique<Node>("Animated"));
    Animator& a = n.Add<Animator>();
    // The fourth number of a key is the vertical offset: the 50 here is what Pose().Offset.Y gives
    // back below.
    a.States = {Idle(), Pulse(), {"Shown", {{0.0f, 1.0f, 0.0f, 50.0f}}, false, ""}};
    a.Transitions = {{"IsShown", true, "Shown"}};
    a.EntryState = "Idle";
    n.SetActive(false);
    // The node was already active when the animator was added, before it had any states. Switching
    // it off and on gives an activation that finds the whole setup.
    n.SetActive(true);
    EXPECT_EQ(a.CurrentState(), "Idle");

    // The transition is taken inside SetBool: the state and its pose are read back without a frame
    // in between.
    a.SetBool("IsShown", true);
    EXPECT_EQ(a.CurrentState(), "Shown");
    EXPECT_FLOAT_EQ(a.Pose().Offset.Y, 50.0f);
    n.SetActive(false);
    n.SetActive(true);
    // IsShown was still true when the node went off. Both checks matter, since a parameter left
    // true would still match the transition to Shown.
    EXPECT_EQ(a.CurrentState(), "Idle");
    EXPECT_FALSE(a.GetBool("IsShown"));
}

TEST_F(EngineTest, AStatePlaysFromANormalisedTimeAndMovesOnToItsNextState)
{
    Node& n = engine.LoadScene(std::make_unique<Node>("Animated"));
    Animator& a = n.Add<Animator>();
    a.States = {Idle(), Pulse()};
    // The last argument is where the state begins, as a fraction of its length. StateTime gives it
    // back before any frame has run.
    a.Play("Pulse", 0, 0.25f);
    EXPECT_FLOAT_EQ(a.StateTime(), 0.25f);
    // 0.25 + 0.25 = 0.5, exactly on the middle key, so the scale is its 1.5 with no blending.
    run.Step(0.25f);
    EXPECT_FLOAT_EQ(a.Pose().Scale, 1.5f);
    // 0.5 + 0.6 = 1.1 is past the end at 1.0, so Idle takes over within this same step.
    run.Step(0.6f);
    EXPECT_EQ(a.CurrentState(), "Idle");
    EXPECT_FLOAT_EQ(a.Pose().Scale, 1.0f);
}

TEST_F(EngineTest, PlayingAnUnknownStateIsLoggedAndChangesNothing)
{
    Node& n = engine.LoadScene(std::make_unique<Node>("Animated"));
    Animator& a = n.Add<Animator>();
    a.States = {Idle()};
    // Puts the animator in a known state first, so that the failed call after it can be seen to
    // leave that state alone.
    a.Play("Idle");
    a.Play("Missing");
    EXPECT_EQ(a.CurrentState(), "Idle");
    EXPECT_TRUE(log->Contains(LogLevel::Error, "no state \"Missing\""));
}

TEST_F(EngineTest, ADissolvePlaysToGoneOverItsDurationAndResetsToShown)
{
    Node& n = engine.LoadScene(std::make_unique<Node>("Reveal"));
    Dissolve& d = n.Add<Dissolve>();
    d.Duration = 0.5f;
    d.Play();
    // A quarter of a second out of half a second gives a factor of 0.5.
    run.Step(0.25);
    EXPECT_NEAR(d.Factor, 0.5f, 1e-5);
    // 0.75 s have now passed, more than the duration: the factor stops at 1 instead of going on to
    // 1.5.
    run.Step(0.5);
    EXPECT_FLOAT_EQ(d.Factor, 1.0f);
    EXPECT_FALSE(d.IsPlaying());
    // With the effect finished, a factor set by hand has to survive the next frame.
    d.SetFactor(0.0f);
    run.Step(0.25);
    EXPECT_FLOAT_EQ(d.Factor, 0.0f);
}

// ---- date and time -------------------------------------------------------------------------

TEST(LocalDateTime, FormatsTheStoredAndTheReportedPatterns)
{
    // The day, month, minute and second have one digit each, so the expected texts show the
    // padding zeros. FromCivil returns an optional, dereferenced here because the date is known to
    // exist.
    auto t = *LocalDateTime::FromCivil(2024, 3, 5, 14, 7, 9);
    EXPECT_EQ(t.Format(StoredDateTimePattern), "05-03-2024 14:07:09");
    EXPECT_EQ(t.Format(ReportedDateTimePattern), "05-March-2024 14:07:09");
    EXPECT_EQ(LocalDateTime::FromCivil(1999, 12, 31, 23, 59, 59)->Format(ReportedDateTimePattern),
              "31-December-1999 23:59:59");
}

TEST(LocalDateTime, ParsesWhatItFormatsAndRejectsEverythingElse)
{
    struct Case {
        const char* Text;
        bool Valid;
    };
    // 2024 is a leap year and 2023 is not, April has 30 days, and hours end at 23. The other
    // refusals are about form: a missing leading zero, a trailing space, other separators, no text
    // and letters for digits.
    const Case cases[] = {
        {"05-03-2024 14:07:09", true},   {"29-02-2024 00:00:00", true},  {"29-02-2023 00:00:00", false},
        {"31-04-2024 10:00:00", false},  {"05-03-2024 24:00:00", false}, {"5-03-2024 14:07:09", false},
        {"05-03-2024 14:07:09 ", false}, {"05/03/2024 14:07:09", false}, {"", false},
        {"aa-03-2024 14:07:09", false},
    };
    for (const Case& c : cases) {
        auto parsed = LocalDateTime::Parse(c.Text, StoredDateTimePattern);
        EXPECT_EQ(parsed.has_value(), c.Valid) << c.Text;
        if (parsed) {
            // The round trip has to give the same text back, so a parser that swapped day and
            // month would be caught.
            EXPECT_EQ(parsed->Format(StoredDateTimePattern), c.Text);
        }
    }
}

TEST(LocalDateTime, CountsSecondsFromYearOneAndAddsAcrossMonthEnds)
{
    // A default time is the start of 1970, 719162 days after 1 January of year 1: 719162 * 86400 =
    // 62135596800.
    EXPECT_EQ(LocalDateTime().SecondsSinceYearOne(), 62135596800);
    EXPECT_EQ(LocalDateTime::FromCivil(1, 1, 1)->SecondsSinceYearOne(), 0);
    auto evening = *LocalDateTime::FromCivil(2024, 2, 28, 20, 0, 0);
    // 20:00 plus 8 hours is 04:00 the next day, which in a leap year is 29 February and not 1
    // March.
    EXPECT_EQ(evening.AddHours(8).Format(StoredDateTimePattern), "29-02-2024 04:00:00");
    EXPECT_DOUBLE_EQ(evening.AddSeconds(1.5) - evening, 1.5);
    // One hour before 1970, so a count from there is negative. Division that rounds towards zero
    // would give hour -1 on 1 January; it has to round down.
    auto early = *LocalDateTime::FromCivil(1969, 12, 31, 23, 0, 0);
    EXPECT_EQ(early.Hour(), 23);
    EXPECT_EQ(early.Day(), 31);
}

// Stored times come from a file another program may have written: whatever they hold, a time
// stays within years 1 to 9999 and nothing computed from it overflows (UBSan would stop here).
TEST(LocalDateTime, StaysWithinYearsOneTo9999WhateverItIsGiven)
{
    // Counts and steps beyond the range end at its nearer bound, while a step of NaN leaves the
    // time where it was, here the default 1970.
    const struct {
        const char* what;
        LocalDateTime t;
        const char* shown;
    } cases[] = {
        {"the bottom of int64", LocalDateTime::FromMicroseconds(INT64_MIN), "01-01-0001 00:00:00"},
        {"a tampered notice time", LocalDateTime::FromMicroseconds(-9223372036854775800), "01-01-0001 00:00:00"},
        {"the top of int64", LocalDateTime::FromMicroseconds(INT64_MAX), "31-12-9999 23:59:59"},
        {"a huge step forward", LocalDateTime().AddSeconds(1e300), "31-12-9999 23:59:59"},
        {"an endless step back", LocalDateTime().AddSeconds(-INFINITY), "01-01-0001 00:00:00"},
        {"not a number of seconds", LocalDateTime().AddSeconds(NAN), "01-01-1970 00:00:00"},
        {"the last microsecond", LocalDateTime::FromMicroseconds(LocalDateTime::MaxMicroseconds),
         "31-12-9999 23:59:59"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.t.Format(StoredDateTimePattern), c.shown) << c.what;
        EXPECT_GE(c.t.Hour(), 0) << c.what;
        EXPECT_GE(c.t.Microsecond(), 0) << c.what;
        EXPECT_GE(c.t.SecondsSinceYearOne(), 0) << c.what;
    }
    // Both ends are clamped before the subtraction, so the result is the width of the range in
    // seconds. Subtracting the raw counts would overflow int64.
    EXPECT_EQ(LocalDateTime::FromMicroseconds(INT64_MAX) - LocalDateTime::FromMicroseconds(INT64_MIN),
              (LocalDateTime::MaxMicroseconds - LocalDateTime::MinMicroseconds) / 1e6);
    EXPECT_FALSE(LocalDateTime::InRange(-9223372036854775800));
    EXPECT_TRUE(LocalDateTime::InRange(0));
    // Calendar fields are refused, not clamped: a year outside 1 to 9999 gives an empty optional,
    // and so does parsing one.
    EXPECT_FALSE(LocalDateTime::FromCivil(0, 12, 31));
    EXPECT_FALSE(LocalDateTime::FromCivil(10000, 1, 1));
    EXPECT_FALSE(LocalDateTime::Parse("01-01-0000 00:00:00", StoredDateTimePattern));
}

TEST(RandomGenerator, StaysInItsHalfOpenRangeAndRepeatsForASeed)
{
    // Both start from the same seed, and b draws once for each draw of a, which keeps the two in
    // step.
    Random a(42), b(42);
    std::vector<int> seen(6, 0);
    for (int i = 0; i < 600; ++i) {
        const int v = a.Range(5, 11);
        // ASSERT and not EXPECT: a value outside the range must end the test before it is used as
        // an index into seen.
        ASSERT_GE(v, 5);
        ASSERT_LT(v, 11);
        ++seen[v - 5];
        EXPECT_EQ(v, b.Range(5, 11));
    }
    // 600 draws over six values are about 100 each, and the fixed seed makes the outcome the same
    // on every run.
    for (int count : seen) EXPECT_GT(count, 0);
    // An empty range gives its lower bound.
    EXPECT_EQ(a.Range(3, 3), 3);
}

// A front end seeds once a run from the system: two runs (two seeds of 64 bits, equal by chance
// practically never) draw different numbers, and each half of the seed counts.
TEST(RandomGenerator, SeedsFromTheSystemDifferentlyEveryRunWithAllSixtyFourBits)
{
    EXPECT_NE(Random::EntropySeed(), Random::EntropySeed());
    Random first, second;
    first.SeedFromEntropy();
    second.SeedFromEntropy();
    // Comparing four large draws makes an accidental match far less likely than comparing one.
    // Calling this moves the generator on, so a second call on it gives the numbers that follow.
    const auto draws = [](Random& r) {
        std::vector<int> out;
        for (int i = 0; i < 4; ++i) out.push_back(r.Range(0, 2147483647));
        return out;
    };
    EXPECT_NE(draws(first), draws(second));

    const uint64_t seed = 0x0123456789ABCDEFull;
    // All four begin with seed 1, so whatever differs later comes from Seed64 alone.
    Random same(1), low(1), high(1);
    Random again(1);
    same.Seed64(seed);
    again.Seed64(seed);
    low.Seed64(seed ^ 1u);             // the low half differs
    high.Seed64(seed ^ (1ull << 63));  // the high half differs
    // Kept in a variable because drawing from same again would continue its sequence instead of
    // repeating it.
    const std::vector<int> drawn = draws(same);
    EXPECT_EQ(drawn, draws(again));
    EXPECT_NE(drawn, draws(low));
    EXPECT_NE(drawn, draws(high));
}

}  // namespace
}  // namespace enginetest
