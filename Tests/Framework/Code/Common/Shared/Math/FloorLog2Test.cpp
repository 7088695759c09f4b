/*
 * Checks the integer base-2 logarithm, rounded down, with fixed answers and then around the powers
 * of two, where the result changes. Zero has no logarithm and is expected to give -1.
 */
#include "FloorLog2.h"

#include <gtest/gtest.h>

namespace zov {
namespace {

TEST(FloorLog2, KnownAnswers)
{
    struct Case
    {
        uint32_t x;
        int32_t log;
    };
    const Case cases[] = {
        {0, -1},
        {1, 0},
        {2, 1},
        {3, 1},
        {255, 7},
        {256, 8},
        {65535, 15},
        {65536, 16},
        {(1u << 24) - 1, 23},
        {1u << 24, 24},
        {0x80000000u, 31},
        {0xFFFFFFFFu, 31},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FloorLog2(c.x), c.log) << c.x;
    }
}

TEST(FloorLog2, EveryPowerOfTwoAndItsNeighbours)
{
    // Starting at 1 matters: for k = 0 the upper neighbour is 2, whose logarithm is 1 rather than
    // k.
    for (int32_t k = 1; k < 32; ++k) {
        const uint32_t power = 1u << k;
        EXPECT_EQ(FloorLog2(power - 1), k - 1);
        EXPECT_EQ(FloorLog2(power), k);
        EXPECT_EQ(FloorLog2(power + 1), k);
    }
}

} // namespace
} // namespace zov
