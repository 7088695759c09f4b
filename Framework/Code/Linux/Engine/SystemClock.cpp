/*
 * Tells the time as fractional seconds from a reference point kReferenceDateOffset seconds after
 * the system clock's epoch; setting the clock back can make TimeSince negative.
 */
#include "SystemClock.h"

#include <chrono>

namespace zov {

double GetAbsoluteTime()
{
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration<double>(sinceEpoch).count() - kReferenceDateOffset;
}

double TimeSince(double stamp)
{
    return GetAbsoluteTime() - stamp;
}

double GetTimeSinceReferenceDate()
{
    return GetAbsoluteTime();
}

} // namespace zov
