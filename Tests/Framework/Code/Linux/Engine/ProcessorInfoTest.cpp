/*
 * Checks that QueryLogicalCpuCount counts the CPUs this thread may run on, not those of the
 * machine, by narrowing its affinity to one.
 */
#include "ProcessorInfo.h"

#include <gtest/gtest.h>

#include <sched.h>

namespace zov {
namespace {

TEST(ProcessorInfo, FollowsTheAffinityMask)
{
    cpu_set_t original;
    ASSERT_EQ(sched_getaffinity(0, sizeof(original), &original), 0);
    EXPECT_EQ(QueryLogicalCpuCount(), static_cast<uint32_t>(CPU_COUNT(&original)));

    // CPU 0 may be outside the mask, so the first allowed one is searched for.
    int first = 0;
    while (!CPU_ISSET(first, &original)) {
        ++first;
    }
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof(one), &one), 0);
    EXPECT_EQ(QueryLogicalCpuCount(), 1u);
    ASSERT_EQ(sched_setaffinity(0, sizeof(original), &original), 0);
}

} // namespace
} // namespace zov
