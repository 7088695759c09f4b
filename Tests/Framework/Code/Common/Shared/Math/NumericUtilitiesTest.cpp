/*
 * Checks small numeric helpers: rounded integer square roots, a common multiple, and a
 * frame-rate-based power. Expected values come from fixed tables and, for small roots, from double
 * arithmetic.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "NumericUtilities.h"

namespace zov {
namespace {

TEST(NumericUtilities, IntegerSqrtRoundsToNearest)
{
    const struct
    {
        uint32_t value;
        uint32_t root;
    } cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {8, 3}, {99, 10}, {1000000, 1000}, {0xFFFFFFFFu, 65536}};
    for (const auto& c : cases) {
        EXPECT_EQ(IntegerSqrt(c.value), c.root) << c.value;
        EXPECT_EQ(IntegerSqrt64(c.value), c.root) << c.value;
    }
    for (uint32_t v = 0; v < 20000; ++v) {
        EXPECT_EQ(IntegerSqrt(v), static_cast<uint32_t>(std::lround(std::sqrt(static_cast<double>(v))))) << v;
    }
    EXPECT_EQ(IntegerSqrt64(uint64_t{1} << 62), 1u << 31);
    // The true root rounds to 2^32, which does not fit in 32 bits, so the result is held at the
    // largest uint32_t.
    EXPECT_EQ(IntegerSqrt64(std::numeric_limits<uint64_t>::max()), std::numeric_limits<uint32_t>::max());
}

TEST(NumericUtilities, CommonMultiple)
{
    const struct
    {
        int32_t a, b, result;
    } cases[] = {{4, 6, 24}, {3, 6, 6}, {6, 3, 6}, {1, 7, 7}, {7, 1, 7}, {5, 5, 5}, {0, 5, 0}, {5, -1, 5}};
    // The result need not be the least multiple: 4 and 6 give 24, not 12. When one divides the
    // other, the larger is returned.
    for (const auto& c : cases) {
        EXPECT_EQ(CommonMultiple(c.a, c.b), c.result) << c.a << " " << c.b;
    }
}

TEST(NumericUtilities, Pow60PairAndZeroConstant)
{
    EXPECT_EQ(ZeroIntConstant(), 0);
    EXPECT_EQ(Pow60Pair(0.5f, 0.0f), fpVector2(1, 1));
    const fpVector2 v = Pow60Pair(0.5f, 1.0f / 60.0f);
    // One sixtieth of a second makes the exponent 1, giving back the base.
    EXPECT_NEAR(v.x, 0.5f, 1e-6f);
    EXPECT_EQ(v.x, v.y);
}

} // namespace
} // namespace zov
