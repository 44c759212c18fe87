// The transfer code: what it carries comes back as it went (a table of players), every single
// wrong character and every swap of two neighbours is refused, another version is told apart from
// damage, and a code whose check holds but whose fields are out of range changes nothing.
//
// Codes with chosen field values (out of range, another version) are made here by a writer of the
// test's own, from the layout TransferCode.h and .cpp document; a code of a known progress is
// pinned too, since codes written down by players must keep reading the same.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "state/TransferCode.h"

namespace velkaro {
namespace {

using engine::LocalDateTime;
using How = LevelFinish::How;
using Refusal = TransferCode::Refusal;

// Checks the transfer code in both directions: TransferredProgress values go through Encode and
// back through Decode and must come out equal, and damaged or hand-built codes must be refused
// with the right reason and message. Two tables drive the parameterised tests, one of players and
// one of refused codes. RawFields, RawCode and WithCheck build a code without calling Encode, so
// they can carry field values outside the game's ranges and act as a second opinion on the layout.
// That holds only while this writer and the game agree, which the layout test and the last test
// pin down.
LocalDateTime At(int year, int month, int day, int hour, int minute, int second)
{
    return *LocalDateTime::FromCivil(year, month, day, hour, minute, second);
}

// ---- a writer of codes with any field values ---------------------------------------------------

struct RawFields {
    uint64_t Version = 1;
    uint64_t Level = 1, Coins = 30, Language = 1, Sound = 1, Theme = 2, Rated = 0, Clue = 0, Bonus = 0, Finish = 0;
    uint64_t Gift = 0, Revealed = 0;
    uint64_t Positions[4] = {0, 0, 0, 0};
    bool Overflow = false;  // the number made one beyond the largest the fields can make
};

// A symbol's value is its index here, from 0 for '2' to 30 for 'Z'. There are 31 of them, a prime
// number, and the strength of the check rests on that.
constexpr std::string_view Symbols = "23456789ABCDEFGHJKMNPQRSTUVWXYZ";

// The documented check: the sum of (place x value), places from 1, is a multiple of 31.
std::string WithCheck(std::string body)
{
    // Tries the symbols in turn instead of solving for the one that fits. For the body "32" the
    // sum so far is 1 x 1 + 2 x 0 = 1 and the check stands at place 3, so 'C', of value 10, brings
    // it to 31 and "32C" is returned.
    for (char c : Symbols) {
        std::string whole = body + c;
        int sum = 0;
        for (size_t i = 0; i < whole.size(); ++i)
            sum += static_cast<int>(i + 1) * static_cast<int>(Symbols.find(whole[i]));
        if (sum % 31 == 0) return whole;
    }
    // Reached when the check's place is a multiple of 31, where its value no longer counts, and
    // the body's own sum is not one. The codes made here have 14, 20 or 24 symbols, so exactly one
    // symbol fits.
    ADD_FAILURE() << "no check symbol for " << body;
    return body;
}

// A payload longer than 18 symbols gets '2', the zero, in front, and a shorter one loses its high
// digits. That will do for the cases of other versions, which are refused before their fields
// matter.
std::string RawCode(const RawFields& f, int payloadSymbols = 18)
{
    using u128 = unsigned __int128;
    // The order of the pairs is the layout: the first ends up most significant, the last least.
    const std::pair<uint64_t, uint64_t> fields[] = {{256, f.Level},      {uint64_t{1} << 22, f.Coins},
                                                    {4, f.Language},     {2, f.Sound},
                                                    {3, f.Theme},        {2, f.Rated},
                                                    {2, f.Clue},         {8, f.Bonus},
                                                    {4, f.Finish},       {uint64_t{1} << 32, f.Gift},
                                                    {5, f.Revealed},     {9, f.Positions[0]},
                                                    {9, f.Positions[1]}, {9, f.Positions[2]},
                                                    {9, f.Positions[3]}};
    // The radices multiply to 2^72 x 98415, about 2^88.6. That is too much for 64 bits but less
    // than 31^18, about 2^89.2, so even the number one past the largest fits in 18 symbols.
    u128 n = 0, largest = 0;
    for (const auto& [radix, value] : fields) {
        // Each step shifts what is there by the field's radix and adds the field. Level 37 and
        // Coins 120 give 37, then 37 x 4194304 + 120 = 155189368.
        n = n * radix + value;
        largest = largest * radix + (radix - 1);
    }
    if (f.Overflow) n = largest + 1;
    std::string payload(static_cast<size_t>(payloadSymbols), Symbols[0]);
    // Division yields the lowest digit first, so the payload is filled from its end.
    for (int i = payloadSymbols - 1; i >= 0; --i, n /= 31)
        payload[static_cast<size_t>(i)] = Symbols[static_cast<size_t>(n % 31)];
    return WithCheck(std::string(1, Symbols[f.Version]) + payload);
}

// ---- round trips ------------------------------------------------------------------------------

struct RoundTrip {
    const char* Name;
    TransferredProgress Progress;
};

// GoogleTest finds this overload by the argument's namespace and prints the name in failures,
// where it would otherwise dump the struct's bytes.
void PrintTo(const RoundTrip& c, std::ostream* os)
{
    *os << c.Name;
}

TransferredProgress Player(int level, int coins, int language, bool dark)
{
    TransferredProgress p;
    p.CurrentLevel = level;
    p.Coins = coins;
    p.Language = language;
    p.ThemeChosen = true;
    p.IsDarkTheme = dark;
    // A fixed moment, not the current time, keeps the codes the same from run to run. The layout
    // test uses the same one.
    p.GiftPeriodStart = At(2026, 3, 5, 14, 7, 9);
    return p;
}

std::vector<RoundTrip> RoundTrips()
{
    std::vector<RoundTrip> cases;
    cases.push_back({"a new player", TransferredProgress{}});
    {
        TransferredProgress p = Player(37, 120, Globals::LangBritish, true);
        p.RevealedPositions = {3, 0, 6};
        p.HintTaken = true;
        p.IsSoundOn = false;
        p.BonusGivenOnLevel = 25;
        cases.push_back({"mid-level with reveals and the clue, British, dark, silent", p});
    }
    {
        TransferredProgress p = Player(50, 45, Globals::LangAmerican, false);
        p.Finished = How::RewardWaiting;
        p.BonusGivenOnLevel = 50;
        p.HasRated = true;
        p.RevealedPositions = {8, 7, 6, 5};
        cases.push_back({"a milestone answered, its reward waiting, American, light", p});
    }
    {
        TransferredProgress p = Player(12, 0, Globals::LangBritish, false);
        p.Finished = How::Solved;
        cases.push_back({"a level solved down to no coins", p});
    }
    {
        TransferredProgress p = Player(15, 35, Globals::LangAmerican, true);
        p.Finished = How::Answered;
        cases.push_back({"a fifth level answered", p});
    }
    {
        // Level 141, one past the last, stands for every level done.
        TransferredProgress p = Player(Globals::NumTotalLevels + 1, TransferCode::MaxCoins, Globals::LangBritish, true);
        p.BonusGivenOnLevel = TransferCode::MaxBonusLevel;
        // The field holds the seconds since the epoch plus one, so 4294967294 is stored as
        // 4294967295, the most that 32 bits hold.
        p.GiftPeriodStart = TransferCode::GiftEpoch().AddSeconds(4294967294.0);  // the last second it carries
        cases.push_back({"every level done, the most coins and the latest gift a code holds", p});
    }
    {
        TransferredProgress p = Player(140, 7, Globals::LangAmerican, false);
        p.GiftPeriodStart = TransferCode::GiftEpoch();
        p.RevealedPositions = {0};
        cases.push_back({"the last level, a gift period from the epoch", p});
    }
    {
        TransferredProgress p = Player(3, 30, Globals::LangBritish, false);
        // The code has one theme number for light, dark or the system's, so a theme not chosen has
        // no room for a dark flag, and it stays false here.
        p.ThemeChosen = false;
        cases.push_back({"a theme that follows the system's", p});
    }
    return cases;
}

class TransferCodeRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(TransferCodeRoundTrip, ReadsBackWhatWasWritten)
{
    const std::string code = TransferCode::Encode(GetParam().Progress);
    // Twenty symbols in four groups of five, with three dashes between them.
    ASSERT_EQ(code.size(), 23u) << code;
    for (size_t i : {5u, 11u, 17u}) EXPECT_EQ(code[i], '-') << code;
    const TransferCode::Reading read = TransferCode::Decode(code);
    ASSERT_TRUE(read.Progress) << code << ": " << read.Message;
    EXPECT_EQ(*read.Progress, GetParam().Progress);
    EXPECT_EQ(read.Message, "");
}

// Every symbol changed to each of the 30 others, and every neighbour swapped: all refused as
// damaged, never read as some other progress.
TEST_P(TransferCodeRoundTrip, RefusesEverySingleChangeAndEverySwapOfNeighbours)
{
    // Without the dashes, index i is place i + 1 of the check. Changing place p by d moves the sum
    // by p x d, and a swap moves it by the difference of the two values. With p at most 20 and the
    // differences between 1 and 30, neither is a multiple of 31, so the check must fail.
    const std::string code = TransferCode::Normalise(TransferCode::Encode(GetParam().Progress));
    int changes = 0, swaps = 0;
    for (size_t i = 0; i < code.size(); ++i) {
        for (char other : Symbols) {
            if (other == code[i]) continue;
            std::string changed = code;
            changed[i] = other;
            // At index 0 the change turns the version into another one. It must still count as
            // damage, so Decode has to judge the check before it believes the version.
            const TransferCode::Reading read = TransferCode::Decode(changed);
            EXPECT_FALSE(read.Progress) << changed;
            EXPECT_EQ(read.Why, Refusal::Damaged) << changed << ": " << read.Message;
            ++changes;
        }
        // Swapping two equal neighbours leaves a good code, so such pairs are skipped, and the
        // number of swaps depends on the code.
        if (i + 1 < code.size() && code[i] != code[i + 1]) {
            std::string swapped = code;
            std::swap(swapped[i], swapped[i + 1]);
            const TransferCode::Reading read = TransferCode::Decode(swapped);
            EXPECT_FALSE(read.Progress) << swapped;
            EXPECT_EQ(read.Why, Refusal::Damaged) << swapped << ": " << read.Message;
            ++swaps;
        }
    }
    EXPECT_EQ(changes, 20 * 30);
    EXPECT_GT(swaps, 0);
}

INSTANTIATE_TEST_SUITE_P(Players, TransferCodeRoundTrip, ::testing::ValuesIn(RoundTrips()));

TEST(TransferCode, KeepsItsLayoutForCodesAlreadyWrittenDown)
{
    RawFields f;
    f.Level = 37, f.Coins = 120, f.Language = 2, f.Sound = 0, f.Theme = 1, f.Clue = 1, f.Bonus = 1, f.Finish = 0;
    // (the theme's 0 is light, 1 dark, both picked, and 2 the system's)
    f.Gift = static_cast<uint64_t>(At(2026, 3, 5, 14, 7, 9) - TransferCode::GiftEpoch()) + 1;
    f.Revealed = 3, f.Positions[0] = 3, f.Positions[1] = 0, f.Positions[2] = 6;
    TransferredProgress p = Player(37, 120, Globals::LangBritish, true);
    p.IsSoundOn = false;
    p.HintTaken = true;
    p.BonusGivenOnLevel = 25;
    p.RevealedPositions = {3, 0, 6};
    // Compares the whole text, which a round trip cannot do: if Encode and Decode changed their
    // layout together, the round trips would still pass and only the codes already in players'
    // hands would break.
    EXPECT_EQ(TransferCode::Normalise(TransferCode::Encode(p)), RawCode(f));
}

TEST(TransferCode, ReadsACodeAsPeopleTypeIt)
{
    const std::string code = TransferCode::Encode(RoundTrips()[1].Progress);
    std::string lower;
    // The cast matters because tolower is undefined for a negative char.
    for (char c : code) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::string bare = TransferCode::Normalise(code);
    for (const std::string& typed :
         {lower, bare, " " + bare.substr(0, 10) + "  " + bare.substr(10) + "\n", TransferCode::Grouped(bare)}) {
        const TransferCode::Reading read = TransferCode::Decode(typed);
        ASSERT_TRUE(read.Progress) << typed << ": " << read.Message;
        EXPECT_EQ(*read.Progress, RoundTrips()[1].Progress) << typed;
    }
}

// ---- refusals -----------------------------------------------------------------------------------

struct Refused {
    const char* Name;
    std::string Code;
    Refusal Why;
    const char* Says;  // a part of the message
};

void PrintTo(const Refused& c, std::ostream* os)
{
    *os << c.Name;
}

// Takes a plain function pointer, so the lambdas in the table cannot capture anything.
RawFields With(void (*change)(RawFields&))
{
    RawFields f;
    change(f);
    return f;
}

std::vector<Refused> RefusedCodes()
{
    // A sound code of 20 symbols without dashes, so the cuts below count in symbols.
    const std::string good = TransferCode::Normalise(TransferCode::Encode(TransferredProgress{}));
    // "a sign" puts one two-byte UTF-8 character in place of a symbol, and it must be reported as
    // a sign and not as a wrong length. Level 141 is in range, so 142 is the first too high,
    // though the message names 140 as the last level. Bonus counts in steps of 25, so 6 means
    // level 150, and positions count from 0, so position 4 is letter 5. Rows built by RawCode have
    // a valid check, which leaves the version or the fields as the reason for refusal.
    return {
        {"nothing typed", "  - ", Refusal::Empty, "Type the code"},
        {"an O", good.substr(0, 7) + "O" + good.substr(8), Refusal::UnknownSymbol, "There is no \"O\" in a code"},
        {"a one", "1" + good.substr(1), Refusal::UnknownSymbol, "There is no \"1\" in a code"},
        {"a lower-case l", good.substr(0, 3) + "l" + good.substr(4), Refusal::UnknownSymbol, "no \"L\""},
        {"a sign", good.substr(0, 4) + "\xc3\xa9" + good.substr(5), Refusal::UnknownSymbol, "There is no a sign"},
        {"a character missing", good.substr(0, 19), Refusal::WrongLength, "19 characters and a code has 20"},
        {"a character added", good + "A", Refusal::WrongLength, "none is added"},
        {"version 2 of the same length", RawCode(With([](RawFields& f) { f.Version = 2; })), Refusal::NewerVersion,
         "newer version"},
        {"a longer version 7", RawCode(With([](RawFields& f) { f.Version = 7; }), 22), Refusal::NewerVersion,
         "Update Velkaro"},
        {"version 0", RawCode(With([](RawFields& f) { f.Version = 0; }), 12), Refusal::OlderVersion, "older version"},
        {"level 0", RawCode(With([](RawFields& f) { f.Level = 0; })), Refusal::OutOfRange, "level 0,"},
        {"level 142", RawCode(With([](RawFields& f) { f.Level = 142; })), Refusal::OutOfRange, "level 142,"},
        {"level 255", RawCode(With([](RawFields& f) { f.Level = 255; })), Refusal::OutOfRange, "levels 1 to 140"},
        {"spelling 3", RawCode(With([](RawFields& f) { f.Language = 3; })), Refusal::OutOfRange, "spelling"},
        {"a milestone at 150", RawCode(With([](RawFields& f) { f.Bonus = 6; })), Refusal::OutOfRange, "level 150"},
        {"a letter revealed twice",
         RawCode(With([](RawFields& f) { f.Revealed = 2, f.Positions[0] = 4, f.Positions[1] = 4; })),
         Refusal::OutOfRange, "letter 5 revealed twice"},
        {"an unused reveal that holds a letter",
         RawCode(With([](RawFields& f) { f.Revealed = 1, f.Positions[0] = 4, f.Positions[3] = 2; })),
         Refusal::OutOfRange, "revealed letters"},
        {"every level done with a level finished", RawCode(With([](RawFields& f) { f.Level = 141, f.Finish = 1; })),
         Refusal::OutOfRange, "after the last"},
        {"every level done with a clue", RawCode(With([](RawFields& f) { f.Level = 141, f.Clue = 1; })),
         Refusal::OutOfRange, "after the last"},
        {"a number past the last field", RawCode(With([](RawFields& f) { f.Overflow = true; })), Refusal::OutOfRange,
         "more than this version"},
    };
}

class TransferCodeRefusal : public ::testing::TestWithParam<Refused> {};

TEST_P(TransferCodeRefusal, SaysWhatIsWrongAndReadsNothing)
{
    const TransferCode::Reading read = TransferCode::Decode(GetParam().Code);
    EXPECT_FALSE(read.Progress);
    EXPECT_EQ(read.Why, GetParam().Why) << read.Message;
    EXPECT_NE(read.Message.find(GetParam().Says), std::string::npos) << read.Message;
}

INSTANTIATE_TEST_SUITE_P(Codes, TransferCodeRefusal, ::testing::ValuesIn(RefusedCodes()));

// The writer above is right only if it writes what the game reads: the same fields in range.
TEST(TransferCode, TheTestsWriterMakesCodesTheGameReads)
{
    // Level 141 is accepted here because Finish and Clue keep their 0. Bonus 5 reads as 5 x 25 =
    // 125, and Gift 1 as the epoch itself.
    const TransferCode::Reading read = TransferCode::Decode(
        RawCode(With([](RawFields& f) { f.Level = 141, f.Coins = 9, f.Language = 0, f.Bonus = 5, f.Gift = 1; })));
    ASSERT_TRUE(read.Progress) << read.Message;
    EXPECT_EQ(read.Progress->CurrentLevel, 141);
    EXPECT_EQ(read.Progress->Coins, 9);
    EXPECT_EQ(read.Progress->Language, Globals::LangNotSelected);
    EXPECT_EQ(read.Progress->BonusGivenOnLevel, 125);
    EXPECT_EQ(read.Progress->GiftPeriodStart, TransferCode::GiftEpoch());
}

}  // namespace
}  // namespace velkaro
