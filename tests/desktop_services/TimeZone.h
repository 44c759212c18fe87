// TimeZone: sets the process's time zone (a POSIX TZ rule, so no zone files are needed) for as
// long as it lives, then puts the old one back.
#pragma once

#include <stdlib.h>
#include <time.h>

#include <optional>
#include <string>

namespace desktoptest {

class TimeZone {
public:
    explicit TimeZone(const char* zone)
    {
        if (const char* old = ::getenv("TZ")) theOld = old;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~TimeZone()
    {
        if (theOld)
            ::setenv("TZ", theOld->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    TimeZone(const TimeZone&) = delete;
    TimeZone& operator=(const TimeZone&) = delete;

private:
    std::optional<std::string> theOld;
};

}  // namespace desktoptest
