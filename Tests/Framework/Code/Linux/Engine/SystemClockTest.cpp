#include "SystemClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <thread>

namespace zov {
namespace {

TEST(SystemClock, CountsSecondsFrom2001InUtc)
{
    std::tm reference{};
    reference.tm_year = 2001 - 1900;
    reference.tm_mon = 0;
    reference.tm_mday = 1;
    EXPECT_EQ(static_cast<double>(timegm(&reference)), kReferenceDateOffset);

    const double unixNow = static_cast<double>(std::time(nullptr));
    EXPECT_NEAR(GetAbsoluteTime(), unixNow - kReferenceDateOffset, 2.0);
    EXPECT_NEAR(GetTimeSinceReferenceDate(), unixNow - kReferenceDateOffset, 2.0);
}

TEST(SystemClock, NeverRunsBackwardsBetweenCloseReads)
{
    const double first = GetAbsoluteTime();
    const double second = GetAbsoluteTime();
    EXPECT_GE(second, first);
    EXPECT_GT(first, 7.0e8) << "later than 2023";
}

TEST(SystemClock, TimeSinceMeasuresFromAStampOnTheSameClock)
{
    const double stamp = GetAbsoluteTime();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const double elapsed = TimeSince(stamp);
    EXPECT_GE(elapsed, 0.019);
    EXPECT_LT(elapsed, 60.0) << "a stamp of this clock, not of another epoch";

    // A stamp an hour back reads as an hour (within the test's own run time).
    EXPECT_NEAR(TimeSince(GetAbsoluteTime() - 3600.0), 3600.0, 5.0);
    // A stamp in the future gives a negative interval rather than wrapping.
    EXPECT_LT(TimeSince(GetAbsoluteTime() + 100.0), 0.0);
}

} // namespace
} // namespace zov
