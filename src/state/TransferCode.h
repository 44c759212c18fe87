// TransferCode: the player's progress as a short text that a person can copy or type on another
// device (the desktop game, the browser's), so that progress moves without an account.
//
// What travels is TransferredProgress: the level, the coins, the spelling, the theme (or that it
// follows the system's), the sound,
// whether the player rated, the gift period's start, the current level's revealed letters and
// bought clue, how the current level was finished (a milestone's reward still to collect) and
// the last milestone paid. Nothing else: no analytics, no notices, no cross-promotion state.
//
// The text, version 1: 20 symbols in four groups of five, "3K7QM-XW2HB-9TNPC-4RDVA".
//  - The alphabet has 31 symbols, the digits 2 to 9 and the letters without I, L and O, so no
//    two look alike (no 0/O, no 1/I/L). Reading ignores case, spaces and dashes.
//  - Symbol 1 is the version (1). Symbols 2 to 19 are the fields as one number in base 31, each
//    field a digit of its own mixed radix (TransferCode.cpp lists them). Symbol 20 is the check.
//  - The check: the sum of (place x symbol value), places 1 to 20, is a multiple of 31. As 31 is
//    prime and every place is below it, any single wrong symbol changes the sum by a non-multiple
//    of 31, and so does any swap of two neighbours that differ: both are always refused.
//
// Reading is parsing untrusted input: nothing in a code is trusted until every field is in the
// range the stored settings allow; a refusal says what is wrong, in words for the player.
// Pure: no engine, no stored settings (ProgressTransfer.h reads and writes those).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/LocalDateTime.h"
#include "state/Globals.h"
#include "state/LevelFinish.h"

namespace velkaro {

struct TransferredProgress {
    int CurrentLevel = 1;                     // 1 to NumTotalLevels + 1 (every level done)
    int Coins = Globals::DefaultCoins;        // 0 to TransferCode::MaxCoins
    int Language = Globals::LangNotSelected;  // LangNotSelected, LangAmerican or LangBritish
    bool IsSoundOn = true;
    bool ThemeChosen = false;  // the player picked the theme; else a start follows the system's
    bool IsDarkTheme = false;  // the pick; false when none was made
    bool HasRated = false;
    // When the current gift period began, to the second, from TransferCode::GiftEpoch; nullopt:
    // none has begun (a new player's first start sets it).
    std::optional<engine::LocalDateTime> GiftPeriodStart;
    // The current level's revealed slots, in the order revealed: distinct, 0 to MaxLetters - 1,
    // at most NumRevealsAllowed of them.
    std::vector<int> RevealedPositions;
    bool HintTaken = false;                    // the current level's clue was bought
    int BonusGivenOnLevel = 0;                 // the last milestone paid: a multiple of 25, 0 to MaxBonusLevel
    std::optional<LevelFinish::How> Finished;  // the current level was answered or solved

    friend bool operator==(const TransferredProgress&, const TransferredProgress&) = default;
};

class TransferCode {
public:
    static constexpr int Version = 1;
    static constexpr int Length = 20;    // symbols, without the dashes
    static constexpr int GroupSize = 5;  // symbols between two dashes as shown
    static constexpr int MaxCoins = (1 << 22) - 1;
    static constexpr int MaxLetters = 9;  // the longest answer word
    static constexpr int MaxBonusLevel = 125;
    static constexpr std::string_view Alphabet = "23456789ABCDEFGHJKMNPQRSTUVWXYZ";
    static engine::LocalDateTime GiftEpoch();  // 01-01-2020 00:00:00; earlier starts are not carried

    enum class Refusal { Empty, UnknownSymbol, WrongLength, Damaged, OlderVersion, NewerVersion, OutOfRange };
    struct Reading {
        std::optional<TransferredProgress> Progress;  // set when the code was read
        Refusal Why = Refusal::Empty;                 // when it was not
        std::string Message;                          // what is wrong, for the player; "" when read
    };

    // The code of `progress`, with its dashes. Fields outside the ranges above are a caller's
    // fault (ProgressTransfer::Read brings stored values into them first): asserted, then clamped.
    static std::string Encode(const TransferredProgress& progress);
    // Reads a code as typed or pasted (any case, with or without spaces and dashes).
    static Reading Decode(std::string_view text);

    // The symbols of a code as typed: upper case, spaces and dashes dropped, anything else kept
    // (so that Decode can say which symbol is not in a code).
    static std::string Normalise(std::string_view text);
    // Normalised symbols with a dash after every GroupSize: "3K7QM-XW2HB-9T".
    static std::string Grouped(std::string_view symbols);
};

}  // namespace velkaro
