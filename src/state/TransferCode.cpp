/*
 * Packs a player's progress into a code to be typed on another device, and reads it back. Encode
 * folds the fields into one large base-31 number, then writes a version symbol, the number's
 * digits and a check symbol, in groups. Decode cleans up the typing, tests symbols, version,
 * length and check in that order, and only then lets ReadFields divide the fields out, last one
 * first. Both directions share the radixes below, so changing a radix or the order of the fields
 * gives existing codes another meaning unless the version changes too.
 */
#include "state/TransferCode.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>

namespace velkaro {

namespace {

constexpr int Base = static_cast<int>(TransferCode::Alphabet.size());
static_assert(Base == 31, "the check needs a prime-sized alphabet");
static_assert(TransferCode::Length <= Base - 1, "every place's weight must stay below the prime");
constexpr int PayloadDigits = TransferCode::Length - 2;  // between the version and the check

// ---- the fields of version 1 ------------------------------------------------------------------
// Put into the number in this order (the first ends up most significant). A radix wider than its
// field's range (the level's 256 for 1..141) is what lets a code hold a value that is out of range.
constexpr uint64_t LevelRadix = 256;
constexpr uint64_t CoinsRadix = uint64_t{TransferCode::MaxCoins} + 1;
constexpr uint64_t LanguageRadix = 4;
constexpr uint64_t FlagRadix = 2;                  // sound, rated, clue bought
constexpr uint64_t ThemeRadix = 3;                 // light, dark (picked), or the system's
constexpr uint64_t BonusRadix = 8;                 // the last milestone paid, in 25s
constexpr uint64_t FinishRadix = 4;                // none, answered, solved, reward waiting
constexpr uint64_t GiftRadix = uint64_t{1} << 32;  // 0: none; else seconds from the epoch, plus 1
// One more than the number of reveals, because the count runs from 0 to 4.
constexpr uint64_t RevealCountRadix = Globals::NumRevealsAllowed + 1;
constexpr uint64_t PositionRadix = TransferCode::MaxLetters;  // NumRevealsAllowed of them, unused ones 0
constexpr int MilestonePeriod = 25;

// A number of PayloadDigits digits in base 31, most significant first.
class Base31 {
public:
    // this = this * radix + value; false when the result does not fit.
    bool MulAdd(uint64_t radix, uint64_t value)
    {
        // Long multiplication from the least significant digit up, with the value as the first
        // carry. Digits 0, 5 with radix 8 and value 3 give 5 x 8 + 3 = 43, stored as 1, 12. The
        // widest radix, 2^32, times a digit of at most 30 leaves ample room in 64 bits.
        uint64_t carry = value;
        for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
            const uint64_t t = *it * radix + carry;
            *it = static_cast<uint8_t>(t % Base);
            carry = t / Base;
        }
        // A carry left after the top digit has nowhere to go, so the digits no longer hold the
        // whole number.
        return carry == 0;
    }
    // this = this / radix; returns the remainder.
    uint64_t DivMod(uint64_t radix)
    {
        // Long division from the most significant digit down, undoing one MulAdd: digits 1, 12
        // divided by 8 leave 0, 5 and return 3. The remainder stays below the radix, so each new
        // digit stays below 31.
        uint64_t rest = 0;
        for (uint8_t& digit : digits) {
            const uint64_t t = rest * Base + digit;
            digit = static_cast<uint8_t>(t / radix);
            rest = t % radix;
        }
        return rest;
    }
    bool IsZero() const
    {
        return std::all_of(digits.begin(), digits.end(), [](uint8_t d) { return d == 0; });
    }
    std::array<uint8_t, PayloadDigits>& Digits() { return digits; }

private:
    std::array<uint8_t, PayloadDigits> digits{};
};

// Gives -1 for a symbol outside the alphabet. The check functions add the result up without
// testing it, so Decode turns such symbols away before calling them.
int ValueOf(char symbol)
{
    const size_t at = TransferCode::Alphabet.find(symbol);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

// The symbol that makes the sum of (place x value) over the whole code a multiple of 31.
char CheckSymbol(std::string_view body)
{
    int sum = 0;
    for (size_t i = 0; i < body.size(); ++i) sum = (sum + static_cast<int>(i + 1) * ValueOf(body[i])) % Base;
    const int weight = static_cast<int>(body.size() + 1);
    // The search ends because 31 is prime and the weight lies between 1 and 30. After a body of 19
    // symbols the weight is 20 and its inverse 14, as 280 = 9 x 31 + 1. A sum of 5 then gives the
    // check value 26 x 14 mod 31 = 23, and 5 + 20 x 23 = 465 = 15 x 31.
    int inverse = 1;  // of the check's own place, modulo 31
    while (inverse * weight % Base != 1) ++inverse;
    return TransferCode::Alphabet[static_cast<size_t>((Base - sum) % Base * inverse % Base)];
}

// One wrong symbol changes the sum by its place times the difference, and swapping two symbols
// changes it by the product of two differences. Neither product is a multiple of 31 while places
// stay below 31, so both mistakes are caught.
bool CheckHolds(std::string_view symbols)
{
    int sum = 0;
    for (size_t i = 0; i < symbols.size(); ++i) sum = (sum + static_cast<int>(i + 1) * ValueOf(symbols[i])) % Base;
    return sum == 0;
}

// These numbers are part of the code's format, so they are spelt out and do not depend on the
// order of the enum. FinishOf must mirror them.
uint64_t FinishValue(const std::optional<LevelFinish::How>& how)
{
    if (!how) return 0;
    switch (*how) {
        case LevelFinish::How::Answered:
            return 1;
        case LevelFinish::How::Solved:
            return 2;
        case LevelFinish::How::RewardWaiting:
            return 3;
    }
    return 0;
}

std::optional<LevelFinish::How> FinishOf(uint64_t value)
{
    static constexpr LevelFinish::How Ways[] = {LevelFinish::How::Answered, LevelFinish::How::Solved,
                                                LevelFinish::How::RewardWaiting};
    if (value == 0) return std::nullopt;
    // The value is a remainder of FinishRadix, so it is at most 3 and the index at most 2.
    return Ways[value - 1];
}

TransferCode::Reading Refuse(TransferCode::Refusal why, std::string message)
{
    return {std::nullopt, why, std::move(message)};
}

TransferCode::Reading OutOfRange(std::string what)
{
    return Refuse(TransferCode::Refusal::OutOfRange, "This code holds " + std::move(what) + ", so it cannot be used.");
}

std::string Quoted(char symbol)
{
    // A control character, or a single byte of a letter outside ASCII, cannot be shown by itself.
    // The two bounds exclude such bytes whether char is signed or not.
    if (symbol > ' ' && symbol < 127) return std::string("\"") + symbol + "\"";
    return "a sign";
}

// The fields of a payload whose check held; refused when any is out of range.
TransferCode::Reading ReadFields(Base31 number)
{
    TransferredProgress p;
    std::array<int, Globals::NumRevealsAllowed> positions{};
    // Encode adds the positions first to last, so the last one comes out first and the array is
    // filled from its end.
    for (auto it = positions.rbegin(); it != positions.rend(); ++it)
        *it = static_cast<int>(number.DivMod(PositionRadix));
    const int revealed = static_cast<int>(number.DivMod(RevealCountRadix));
    const uint64_t gift = number.DivMod(GiftRadix);
    const uint64_t finish = number.DivMod(FinishRadix);
    const int bonus = static_cast<int>(number.DivMod(BonusRadix)) * MilestonePeriod;
    p.HintTaken = number.DivMod(FlagRadix) == 1;
    p.HasRated = number.DivMod(FlagRadix) == 1;
    const uint64_t theme = number.DivMod(ThemeRadix);
    p.ThemeChosen = theme != 2;
    p.IsDarkTheme = theme == 1;
    p.IsSoundOn = number.DivMod(FlagRadix) == 1;
    p.Language = static_cast<int>(number.DivMod(LanguageRadix));
    p.Coins = static_cast<int>(number.DivMod(CoinsRadix));
    p.CurrentLevel = static_cast<int>(number.DivMod(LevelRadix));

    // Encode leaves nothing above the level, so a remainder means the payload is larger than these
    // fields can express, even though its check held.
    if (!number.IsZero()) return OutOfRange("more than this version of Velkaro carries");
    // Level 141 passes and stands for a finished game; 0 and 142 to 255 fit the radix and are
    // refused here.
    if (p.CurrentLevel < 1 || p.CurrentLevel > Globals::NumTotalLevels + 1)
        return OutOfRange("level " + std::to_string(p.CurrentLevel) + ", and Velkaro has levels 1 to " +
                          std::to_string(Globals::NumTotalLevels));
    if (p.Language != Globals::LangNotSelected && p.Language != Globals::LangAmerican &&
        p.Language != Globals::LangBritish)
        return OutOfRange("a spelling Velkaro does not know");
    // The field can express up to 7 x 25 = 175, which is past the game's 140 levels.
    if (bonus > TransferCode::MaxBonusLevel)
        return OutOfRange("a milestone at level " + std::to_string(bonus) + ", after the last one");
    for (int i = 0; i < Globals::NumRevealsAllowed; ++i) {
        const int pos = positions[static_cast<size_t>(i)];
        if (i >= revealed) {
            // Encode fills the unused places with 0, so anything else contradicts the count.
            if (pos != 0) return OutOfRange("revealed letters that do not add up");
            continue;
        }
        if (std::find(p.RevealedPositions.begin(), p.RevealedPositions.end(), pos) != p.RevealedPositions.end())
            return OutOfRange("letter " + std::to_string(pos + 1) + " revealed twice");
        p.RevealedPositions.push_back(pos);
    }
    p.BonusGivenOnLevel = bonus;
    p.Finished = FinishOf(finish);
    // Past the last level there is nothing to finish, hint at or reveal. Read leaves these fields
    // unset there as well.
    if (p.CurrentLevel > Globals::NumTotalLevels && (p.Finished || p.HintTaken || !p.RevealedPositions.empty()))
        return OutOfRange("a level in play after the last level");
    // The stored number is one more than the seconds, so 1 is the epoch itself and 0 remains free
    // for "none".
    if (gift != 0)
        p.GiftPeriodStart = engine::LocalDateTime::FromMicroseconds(TransferCode::GiftEpoch().MicrosecondsSinceEpoch() +
                                                                    static_cast<int64_t>(gift - 1) * 1000000);
    // The refusal is a mere filler here: a reading that succeeded is known by its Progress being
    // set.
    return {std::move(p), TransferCode::Refusal::Empty, ""};
}

}  // namespace

engine::LocalDateTime TransferCode::GiftEpoch()
{
    // Gift times in codes count from this moment, so moving it would shift the time held in each
    // existing code.
    return *engine::LocalDateTime::FromCivil(2020, 1, 1);
}

std::string TransferCode::Normalise(std::string_view text)
{
    std::string symbols;
    symbols.reserve(text.size());
    for (char c : text) {
        if (c == ' ' || c == '-' || c == '\t' || c == '\n' || c == '\r') continue;
        // Only ASCII letters are raised, by arithmetic and so independent of the locale; other
        // bytes pass unchanged for Decode to refuse.
        symbols += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return symbols;
}

std::string TransferCode::Grouped(std::string_view symbols)
{
    std::string out;
    for (size_t i = 0; i < symbols.size(); ++i) {
        if (i > 0 && i % GroupSize == 0) out += '-';
        out += symbols[i];
    }
    return out;
}

std::string TransferCode::Encode(const TransferredProgress& progress)
{
    const auto clamp = [](int64_t value, int64_t low, int64_t high) {
        assert(value >= low && value <= high && "ProgressTransfer::Read brings a field into range first");
        // Where asserts are compiled out, a value out of range is held to the nearest limit, so it
        // cannot spill into the neighbouring fields.
        return static_cast<uint64_t>(std::clamp(value, low, high));
    };
    uint64_t gift = 0;
    if (progress.GiftPeriodStart) {
        const int64_t us = progress.GiftPeriodStart->MicrosecondsSinceEpoch() - GiftEpoch().MicrosecondsSinceEpoch();
        // Fractions of a second are dropped. The upper limit is GiftRadix - 2 because the 1 added
        // afterwards must still fit below the radix.
        gift = clamp(us / 1000000, 0, static_cast<int64_t>(GiftRadix) - 2) + 1;
    }
    const size_t revealed = std::min<size_t>(progress.RevealedPositions.size(), Globals::NumRevealsAllowed);
    assert(revealed == progress.RevealedPositions.size() && "at most NumRevealsAllowed letters are revealed");

    Base31 number;
    bool fits = number.MulAdd(LevelRadix, clamp(progress.CurrentLevel, 1, Globals::NumTotalLevels + 1));
    // MulAdd stands before "&& fits" so that it runs even after an earlier failure; the other way
    // round, a field would be skipped.
    fits = number.MulAdd(CoinsRadix, clamp(progress.Coins, 0, MaxCoins)) && fits;
    fits = number.MulAdd(LanguageRadix, clamp(progress.Language, 0, Globals::LangBritish)) && fits;
    fits = number.MulAdd(FlagRadix, progress.IsSoundOn ? 1 : 0) && fits;
    // Without a chosen theme the code says 2 whatever IsDarkTheme holds.
    fits = number.MulAdd(ThemeRadix, !progress.ThemeChosen ? 2 : progress.IsDarkTheme ? 1 : 0) && fits;
    fits = number.MulAdd(FlagRadix, progress.HasRated ? 1 : 0) && fits;
    fits = number.MulAdd(FlagRadix, progress.HintTaken ? 1 : 0) && fits;
    fits = number.MulAdd(BonusRadix, clamp(progress.BonusGivenOnLevel, 0, MaxBonusLevel) / MilestonePeriod) && fits;
    fits = number.MulAdd(FinishRadix, FinishValue(progress.Finished)) && fits;
    fits = number.MulAdd(GiftRadix, gift) && fits;
    fits = number.MulAdd(RevealCountRadix, revealed) && fits;
    // All four places are written even when fewer letters are revealed, since ReadFields divides
    // out a fixed number of them.
    for (size_t i = 0; i < static_cast<size_t>(Globals::NumRevealsAllowed); ++i)
        fits =
            number.MulAdd(PositionRadix, i < revealed ? clamp(progress.RevealedPositions[i], 0, MaxLetters - 1) : 0) &&
            fits;
    assert(fits && "the fields of version 1 fit in the payload's digits");
    (void)fits;

    std::string symbols(1, Alphabet[Version]);
    for (uint8_t digit : number.Digits()) symbols += Alphabet[digit];
    // The check covers the version symbol too, which has place 1.
    symbols += CheckSymbol(symbols);
    return Grouped(symbols);
}

TransferCode::Reading TransferCode::Decode(std::string_view text)
{
    const std::string symbols = Normalise(text);
    if (symbols.empty()) return Refuse(Refusal::Empty, "Type the code from your other device first.");
    for (char c : symbols)
        if (ValueOf(c) < 0)
            return Refuse(Refusal::UnknownSymbol, "There is no " + Quoted(c) +
                                                      " in a code: codes use the digits 2 to 9 and the letters "
                                                      "A to Z without I, L and O.");
    const int version = ValueOf(symbols[0]);
    const int length = static_cast<int>(symbols.size());
    const bool checkable = length >= 2 && length <= Base - 1;
    // Tested before the length, as another version's codes may be longer or shorter. The check
    // must hold first, or a mistyped first symbol would be reported as another version. Beyond 30
    // symbols, place 31 would weigh nothing, so such a text is not judged here.
    if (version != Version && checkable && CheckHolds(symbols)) {
        if (version < Version)
            return Refuse(Refusal::OlderVersion,
                          "This code comes from an older version of Velkaro, which this one cannot read.");
        return Refuse(Refusal::NewerVersion,
                      "This code comes from a newer version of Velkaro. Update Velkaro here, then enter it again.");
    }
    if (length != Length)
        return Refuse(Refusal::WrongLength, "This code has " + std::to_string(length) + " characters and a code has " +
                                                std::to_string(Length) + ". Check that none is " +
                                                (length < Length ? "missing." : "added."));
    if (!CheckHolds(symbols))
        return Refuse(Refusal::Damaged,
                      "This code is damaged: a character is wrong or two are swapped. Check it against your other "
                      "device.");
    Base31 number;
    // Skips the version symbol in front and stops before the check symbol; the length test above
    // keeps the index within the text.
    for (int i = 0; i < PayloadDigits; ++i)
        number.Digits()[static_cast<size_t>(i)] = static_cast<uint8_t>(ValueOf(symbols[static_cast<size_t>(i) + 1]));
    return ReadFields(number);
}

}  // namespace velkaro
