// LocalDateTime: a date and time on the device's local wall clock, with no time zone, to the
// microsecond. Formatting and parsing use the fixed patterns the game stores and reports.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class LocalDateTime {
public:
    LocalDateTime() = default;  // 01-01-1970 00:00:00
    // Returns nullopt for a date or time that does not exist (31 April, hour 24, ...).
    static std::optional<LocalDateTime> FromCivil(int year, int month, int day, int hour = 0, int minute = 0,
                                                  int second = 0, int microsecond = 0);
    static LocalDateTime FromMicroseconds(int64_t sinceEpoch)
    {
        LocalDateTime t;
        t.us_ = sinceEpoch;
        return t;
    }

    int Year() const;
    int Month() const;  // 1..12
    int Day() const;    // 1..31
    int Hour() const;
    int Minute() const;
    int Second() const;
    int Microsecond() const;

    int64_t MicrosecondsSinceEpoch() const { return us_; }  // since 01-01-1970 00:00:00, local
    // Whole seconds from 1 January of year 1, 00:00:00 (proleptic Gregorian), rounded down.
    int64_t SecondsSinceYearOne() const;

    LocalDateTime AddSeconds(double seconds) const;
    LocalDateTime AddHours(double hours) const { return AddSeconds(hours * 3600.0); }
    // (a - b) in seconds, with fractions.
    friend double operator-(const LocalDateTime& a, const LocalDateTime& b) { return double(a.us_ - b.us_) / 1e6; }
    friend auto operator<=>(const LocalDateTime&, const LocalDateTime&) = default;

    // Patterns: "dd-MM-yyyy HH:mm:ss" (stored form) and "dd-MMMM-yyyy HH:mm:ss" (month name in
    // English). Tokens: dd, MM, MMMM, yyyy, HH, mm, ss; any other character stands for itself.
    std::string Format(std::string_view pattern) const;
    // Strict parse of a text written with Format(pattern); nullopt when it does not match.
    static std::optional<LocalDateTime> Parse(std::string_view text, std::string_view pattern);

private:
    int64_t us_ = 0;
};

inline constexpr std::string_view StoredDateTimePattern = "dd-MM-yyyy HH:mm:ss";
inline constexpr std::string_view ReportedDateTimePattern = "dd-MMMM-yyyy HH:mm:ss";

}  // namespace engine
