#pragma once

#include <chrono>
#include <string>

namespace zov {

// A point in time read through the Gregorian calendar in the system's time zone.
class DateTime
{
public:
    using Clock = std::chrono::system_clock;

    // Now.
    DateTime();
    explicit DateTime(Clock::time_point time);

    // "<year>-<MM>-<DD>": the year as a plain number, month and day zero-filled.
    std::string FormatDate() const;
    // "<hh>:<mm>:<ss>", 24-hour clock, each part zero-filled.
    std::string FormatTime() const;
    // Negative for a point in the past.
    double SecondsFromNow() const;

private:
    Clock::time_point m_time;
};

} // namespace zov
