// LocalDateTime: a date and time on the device's local wall clock, with no time zone, to the
// microsecond. Formatting and parsing use the fixed patterns the game stores and reports.
//
// Design rule: every value lies between 01-01-0001 00:00:00 and 31-12-9999 23:59:59.999999
// (the years a stored pattern can write), so no arithmetic on it can overflow, whatever a
// stored time held. Times from outside (a row of the settings file) are checked with InRange
// and refused there; FromMicroseconds and AddSeconds clamp as a last guard.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class LocalDateTime {
public:
    static constexpr int64_t MinMicroseconds = -62'135'596'800'000'000;  // 01-01-0001 00:00:00
    static constexpr int64_t MaxMicroseconds = 253'402'300'799'999'999;  // 31-12-9999 23:59:59.999999

    LocalDateTime() = default;  // 01-01-1970 00:00:00
    // Returns nullopt for a date or time that does not exist (31 April, hour 24, year 0 or
    // 10000, ...).
    static std::optional<LocalDateTime> FromCivil(int year, int month, int day, int hour = 0, int minute = 0,
                                                  int second = 0, int microsecond = 0);
    // Microseconds since 01-01-1970 00:00:00, local; clamped into the range above.
    static LocalDateTime FromMicroseconds(int64_t sinceEpoch)
    {
        LocalDateTime t;
        t.micros = sinceEpoch < MinMicroseconds   ? MinMicroseconds
                   : sinceEpoch > MaxMicroseconds ? MaxMicroseconds
                                                  : sinceEpoch;
        return t;
    }
    // True when `sinceEpoch` is a time FromMicroseconds keeps as it is.
    static constexpr bool InRange(int64_t sinceEpoch)
    {
        return sinceEpoch >= MinMicroseconds && sinceEpoch <= MaxMicroseconds;
    }

    int Year() const;
    int Month() const;  // 1..12
    int Day() const;    // 1..31
    int Hour() const;
    int Minute() const;
    int Second() const;
    int Microsecond() const;

    int64_t MicrosecondsSinceEpoch() const { return micros; }  // since 01-01-1970 00:00:00, local
    // Whole seconds from 1 January of year 1, 00:00:00 (proleptic Gregorian), rounded down.
    int64_t SecondsSinceYearOne() const;

    LocalDateTime AddSeconds(double seconds) const;  // clamped into the range; NaN adds nothing
    LocalDateTime AddHours(double hours) const { return AddSeconds(hours * 3600.0); }
    // (a - b) in seconds, with fractions.
    friend double operator-(const LocalDateTime& a, const LocalDateTime& b)
    {
        return double(a.micros - b.micros) / 1e6;
    }
    friend auto operator<=>(const LocalDateTime&, const LocalDateTime&) = default;

    // Patterns: "dd-MM-yyyy HH:mm:ss" (stored form) and "dd-MMMM-yyyy HH:mm:ss" (month name in
    // English). Tokens: dd, MM, MMMM, yyyy, HH, mm, ss; any other character stands for itself.
    std::string Format(std::string_view pattern) const;
    // Strict parse of a text written with Format(pattern); nullopt when it does not match.
    static std::optional<LocalDateTime> Parse(std::string_view text, std::string_view pattern);

private:
    int64_t micros = 0;
};

inline constexpr std::string_view StoredDateTimePattern = "dd-MM-yyyy HH:mm:ss";
inline constexpr std::string_view ReportedDateTimePattern = "dd-MMMM-yyyy HH:mm:ss";

}  // namespace engine
