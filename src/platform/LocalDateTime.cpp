/*
 * Converts between a count of microseconds since 1970 and calendar fields, and reads and writes
 * text by pattern. The count is the only state: the getters split it by floor division into a day
 * number and a time of day, and CivilFromDays turns the day number into a date. Format and Parse
 * both split a pattern with NextToken, so they agree on what is a token. Parse leaves the check
 * that a date exists to FromCivil.
 */
#include "platform/LocalDateTime.h"

#include <array>
#include <cmath>

namespace engine {

namespace {

constexpr int64_t MicrosPerSecond = 1'000'000;
constexpr int64_t MicrosPerDay = 86'400 * MicrosPerSecond;
constexpr int64_t SecondsFromYearOneToEpoch = 62'135'596'800;

constexpr std::array<const char*, 12> MonthNames = {"January",   "February", "March",    "April",
                                                    "May",       "June",     "July",     "August",
                                                    "September", "October",  "November", "December"};

// Days from 1970-01-01 in the proleptic Gregorian calendar (H. Hinnant's algorithms).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d)
{
    // Years are counted from March here, which puts the leap day at the very end; January and
    // February therefore belong to the year before.
    y -= m <= 2;
    // Division truncates towards zero, so a negative year is shifted first: y = -1 gives -400 /
    // 400 = -1, where plain -1 / 400 would give era 0.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Five months from March on take 31 + 30 + 31 + 30 + 31 = 153 days, and the formula spreads
    // them with the right rounding: 1 April gives (153 * 1 + 2) / 5 = 31 days after 1 March.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era of 400 years has 146097 days, and 719468 days lie between 1 March of year 0 and 1
    // January 1970, which makes that last date day 0.
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

struct Civil {
    int64_t Year;
    unsigned Month, Day;
};

Civil CivilFromDays(int64_t z)
{
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes the leap days out before dividing by 365. On the last day of an era, 146096, this is
    // (146096 - 100 + 4 - 1) / 365 = 399; without the corrections it would give year 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    // mp counts from March = 0, so 10 and 11 are January and February, for which the return below
    // moves the year forward again.
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {y + (m <= 2), m, d};
}

int64_t FloorDiv(int64_t a, int64_t b)
{
    // Rounds down where / rounds towards zero: one microsecond before 1970 gives 0 - 1 = -1, the
    // day 31 December 1969, and not day 0.
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

bool IsLeap(int64_t y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

unsigned DaysInMonth(int64_t y, unsigned m)
{
    static constexpr unsigned days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // m must be 1 to 12, as it indexes the table; FromCivil checks the month before it calls this.
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

enum class Token { Day, Month, MonthName, Year, Hour, Minute, Second, Literal };

// Reads the token at `pattern[i]`, moving i past it.
Token NextToken(std::string_view pattern, size_t& i)
{
    auto starts = [&](std::string_view t) { return pattern.substr(i, t.size()) == t; };
    struct Entry {
        std::string_view Text;
        Token Kind;
    };
    // The first match wins, so MMMM has to stand before MM; the other way round a month name would
    // be read as two month numbers.
    static constexpr Entry entries[] = {{"yyyy", Token::Year}, {"MMMM", Token::MonthName}, {"MM", Token::Month},
                                        {"dd", Token::Day},    {"HH", Token::Hour},        {"mm", Token::Minute},
                                        {"ss", Token::Second}};
    for (const Entry& e : entries)
        if (starts(e.Text)) {
            i += e.Text.size();
            return e.Kind;
        }
    ++i;
    return Token::Literal;
}

void AppendPadded(std::string& out, int64_t value, int width)
{
    std::string digits = std::to_string(value < 0 ? -value : value);
    if (value < 0) out.push_back('-');
    // The width covers digits only, and a longer number is not cut: 7 at width 2 becomes 07.
    for (int k = static_cast<int>(digits.size()); k < width; ++k) out.push_back('0');
    out += digits;
}

bool ReadDigits(std::string_view text, size_t& at, int count, int& value)
{
    // Takes exactly `count` digits, with no sign or space. On failure `at` stays where it was, but
    // `value` may already be overwritten, so a caller must not use it then.
    if (at + count > text.size()) return false;
    value = 0;
    for (int k = 0; k < count; ++k) {
        const char c = text[at + k];
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    at += count;
    return true;
}

}  // namespace

std::optional<LocalDateTime> LocalDateTime::FromCivil(int year, int month, int day, int hour, int minute, int second,
                                                      int microsecond)
{
    // The month and the lower bound of the day are settled first, because the next line indexes a
    // table by month and casts the day to unsigned.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return std::nullopt;
    if (static_cast<unsigned>(day) > DaysInMonth(year, static_cast<unsigned>(month))) return std::nullopt;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return std::nullopt;
    if (microsecond < 0 || microsecond >= MicrosPerSecond) return std::nullopt;
    const int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    const int64_t secs = int64_t(hour) * 3600 + minute * 60 + second;
    return FromMicroseconds(days * MicrosPerDay + secs * MicrosPerSecond + microsecond);
}

int LocalDateTime::Year() const
{
    return static_cast<int>(CivilFromDays(FloorDiv(micros, MicrosPerDay)).Year);
}
int LocalDateTime::Month() const
{
    return static_cast<int>(CivilFromDays(FloorDiv(micros, MicrosPerDay)).Month);
}
int LocalDateTime::Day() const
{
    return static_cast<int>(CivilFromDays(FloorDiv(micros, MicrosPerDay)).Day);
}

namespace {
int64_t MicrosOfDay(int64_t us)
{
    // The floor keeps the result between 0 and MicrosPerDay - 1 before 1970 too: -1 gives
    // 86,399,999,999, which the getters read as 23:59:59.999999.
    return us - FloorDiv(us, MicrosPerDay) * MicrosPerDay;
}
}  // namespace

int LocalDateTime::Hour() const
{
    return static_cast<int>(MicrosOfDay(micros) / (3600 * MicrosPerSecond));
}
int LocalDateTime::Minute() const
{
    return static_cast<int>(MicrosOfDay(micros) / (60 * MicrosPerSecond) % 60);
}
int LocalDateTime::Second() const
{
    return static_cast<int>(MicrosOfDay(micros) / MicrosPerSecond % 60);
}
int LocalDateTime::Microsecond() const
{
    return static_cast<int>(MicrosOfDay(micros) % MicrosPerSecond);
}

int64_t LocalDateTime::SecondsSinceYearOne() const
{
    // Rounding down matters before 1970: a count of -1 belongs to second 62,135,596,799, not to
    // the one after it.
    return FloorDiv(micros, MicrosPerSecond) + SecondsFromYearOneToEpoch;
}

LocalDateTime LocalDateTime::AddSeconds(double seconds) const
{
    // In doubles first: a huge or infinite number of seconds must not overflow the sum.
    const double target = static_cast<double>(micros) + seconds * 1e6;
    if (std::isnan(target)) return *this;
    // The limits are tested before the cast below, since llround has no defined result for an
    // infinite or far too large value.
    if (target <= static_cast<double>(MinMicroseconds)) return FromMicroseconds(MinMicroseconds);
    if (target >= static_cast<double>(MaxMicroseconds)) return FromMicroseconds(MaxMicroseconds);
    // Only the offset goes through a double. The stored count is added as an integer, because
    // beyond 2^53 microseconds, about 285 years from 1970, a double no longer holds each one.
    return FromMicroseconds(micros + static_cast<int64_t>(std::llround(seconds * 1e6)));
}

std::string LocalDateTime::Format(std::string_view pattern) const
{
    const Civil c = CivilFromDays(FloorDiv(micros, MicrosPerDay));
    std::string out;
    out.reserve(pattern.size() + 8);
    for (size_t i = 0; i < pattern.size();) {
        // NextToken moves i, so the old position is kept for the literal case, which copies that
        // one character.
        const size_t at = i;
        switch (NextToken(pattern, i)) {
            case Token::Year:
                AppendPadded(out, c.Year, 4);
                break;
            case Token::MonthName:
                out += MonthNames[c.Month - 1];
                break;
            case Token::Month:
                AppendPadded(out, c.Month, 2);
                break;
            case Token::Day:
                AppendPadded(out, c.Day, 2);
                break;
            case Token::Hour:
                AppendPadded(out, Hour(), 2);
                break;
            case Token::Minute:
                AppendPadded(out, Minute(), 2);
                break;
            case Token::Second:
                AppendPadded(out, Second(), 2);
                break;
            case Token::Literal:
                out.push_back(pattern[at]);
                break;
        }
    }
    return out;
}

std::optional<LocalDateTime> LocalDateTime::Parse(std::string_view text, std::string_view pattern)
{
    // A field the pattern does not mention keeps its value from here, so a text read with "HH:mm"
    // falls on 01-01-1970.
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    size_t t = 0;
    for (size_t i = 0; i < pattern.size();) {
        const size_t at = i;
        bool ok = true;
        switch (NextToken(pattern, i)) {
            case Token::Year:
                ok = ReadDigits(text, t, 4, year);
                break;
            case Token::Month:
                ok = ReadDigits(text, t, 2, month);
                break;
            case Token::Day:
                ok = ReadDigits(text, t, 2, day);
                break;
            case Token::Hour:
                ok = ReadDigits(text, t, 2, hour);
                break;
            case Token::Minute:
                ok = ReadDigits(text, t, 2, minute);
                break;
            case Token::Second:
                ok = ReadDigits(text, t, 2, second);
                break;
            case Token::MonthName: {
                ok = false;
                for (size_t m = 0; m < MonthNames.size(); ++m) {
                    const std::string_view name = MonthNames[m];
                    // The match is exact, case included. No month name begins with another, so the
                    // order of the names does not matter.
                    if (text.substr(t, name.size()) == name) {
                        month = static_cast<int>(m) + 1;
                        t += name.size();
                        ok = true;
                        break;
                    }
                }
                break;
            }
            case Token::Literal:
                ok = t < text.size() && text[t] == pattern[at];
                ++t;
                break;
        }
        if (!ok) return std::nullopt;
    }
    // Text left over after the pattern is a mismatch too. Digits that match but name no date, such
    // as 31-04-2024, are refused by FromCivil.
    if (t != text.size()) return std::nullopt;
    return FromCivil(year, month, day, hour, minute, second);
}

}  // namespace engine
