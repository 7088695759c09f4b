/*
 * Checks two vectors one component at a time, each within an absolute tolerance of eps.
 */
#pragma once

#include "fpVector2.h"

#include <gtest/gtest.h>

namespace zov::test {

inline void ExpectNear(const fpVector2& actual, const fpVector2& expected, float eps = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
}

} // namespace zov::test
