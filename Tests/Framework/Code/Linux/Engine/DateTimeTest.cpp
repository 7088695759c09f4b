/*
 * Checks how a DateTime prints its moment in the process's time zone and how it measures its
 * distance from now. The formatting cases build their moments in UTC, switch the TZ variable, and
 * compare the local date and clock texts.
 */
#include "DateTime.h"
#include "ScopedEnvironmentVariable.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <string>

namespace zov {
namespace {

using test::ScopedEnvironmentVariable;
using namespace std::chrono_literals;

// A UTC calendar moment as a clock time point.
DateTime::Clock::time_point Utc(int year, int month, int day, int hour, int minute, int second)
{
    std::tm calendar{};
    // The calendar structure counts years from 1900 and months from 0, so March 2024 is stored as
    // 124 and 2.
    calendar.tm_year = year - 1900;
    calendar.tm_mon = month - 1;
    calendar.tm_mday = day;
    calendar.tm_hour = hour;
    calendar.tm_min = minute;
    calendar.tm_sec = second;
    // timegm reads the fields as UTC whatever TZ says; mktime would shift them by the current
    // zone.
    return DateTime::Clock::from_time_t(timegm(&calendar));
}

// Runs with the given time zone and restores the process's zone afterwards.
class ZonedTest : public ::testing::Test
{
protected:
    void UseZone(const std::string& zone)
    {
        // Replaces the variable set for the case before. The C library keeps its own copy of the
        // zone, so tzset has to follow the change, here and in TearDown.
        m_zone.emplace("TZ", zone);
        tzset();
    }
    void TearDown() override
    {
        m_zone.reset();
        tzset();
    }

    std::optional<ScopedEnvironmentVariable> m_zone;
};

TEST_F(ZonedTest, FormatsDateAndTimeInTheSystemZone)
{
    struct Case
    {
        const char* zone;
        DateTime::Clock::time_point time;
        const char* date;
        const char* clock;
    };
    // In these zone texts the sign counts west of UTC: IST-5:30 is ahead, so 03:35:03 shows as
    // 09:05:03, and EST5 is behind, so 02:00 falls on the evening before. The last case lies half
    // a second before the epoch and must round down, not towards zero, which would show 1970.
    const Case cases[] = {
        {"UTC0", Utc(2024, 3, 7, 9, 5, 3), "2024-03-07", "09:05:03"},
        {"IST-5:30", Utc(2024, 3, 7, 3, 35, 3), "2024-03-07", "09:05:03"},
        {"EST5", Utc(2024, 3, 7, 2, 0, 0), "2024-03-06", "21:00:00"},
        {"UTC0", Utc(2024, 2, 29, 23, 59, 59), "2024-02-29", "23:59:59"},
        {"UTC0", Utc(2001, 1, 1, 0, 0, 0), "2001-01-01", "00:00:00"},
        {"UTC0", Utc(1969, 12, 31, 23, 59, 59) + 500ms, "1969-12-31", "23:59:59"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.date + " " + c.clock);
        UseZone(c.zone);
        const DateTime dateTime(c.time);
        EXPECT_EQ(dateTime.FormatDate(), c.date);
        EXPECT_EQ(dateTime.FormatTime(), c.clock);
    }
}

TEST(DateTime, SecondsFromNowIsNegativeInThePast)
{
    const DateTime past(DateTime::Clock::now() - 10s);
    // The second of tolerance covers the time that passes between taking the moment and asking.
    EXPECT_NEAR(past.SecondsFromNow(), -10.0, 1.0);
    const DateTime future(DateTime::Clock::now() + 90s);
    EXPECT_NEAR(future.SecondsFromNow(), 90.0, 1.0);
    EXPECT_NEAR(DateTime().SecondsFromNow(), 0.0, 1.0);
}

TEST(DateTime, CopiesShowTheSameMoment)
{
    const DateTime original(Utc(2020, 6, 1, 12, 0, 0));
    const DateTime copy = original;
    EXPECT_EQ(copy.FormatDate(), original.FormatDate());
    EXPECT_EQ(copy.FormatTime(), original.FormatTime());
}

} // namespace
} // namespace zov
