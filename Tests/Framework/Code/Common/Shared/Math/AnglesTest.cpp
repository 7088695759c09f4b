/*
 * Checks radian angle helpers against hand-worked values: the signed shortest difference, clamping
 * and testing around a centre angle, and 2D rotation. The tests share no state. Inputs are chosen
 * near the wrap at 2π and at the limits themselves, where a sign or comparison slip would show.
 */
#include "Angles.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zov {
namespace {

TEST(Angles, AngleDeltaTakesTheShortWay)
{
    struct Case
    {
        float a;
        float b;
        float expected;
    };
    // A raw difference beyond half a turn is brought back by 2π: 6.2 - 0.1 = 6.1, and 6.1 -
    // 6.2831853 = -0.1831853.
    const Case cases[] = {
        {0.1f, 6.2f, -0.1831853f},                        // back across 0
        {6.2f, 0.1f, 0.1831853f},  {0.0f, kPi, kPi},      // exactly half a turn keeps its sign
        {kPi, 0.0f, -kPi},         {7.0f, 0.7168f, 0.0f}, // 7 wraps to 0.7168
        {-1.0f, 1.0f, 2.0f},       {1.0f, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(AngleDelta(c.a, c.b), c.expected, 1e-4f) << c.a << " -> " << c.b;
    }
}

TEST(Angles, ClampAngleKeepsAnglesWithinTheLimit)
{
    EXPECT_FLOAT_EQ(ClampAngle(1.0f, 0.0f, 0.5f), 0.5f);
    EXPECT_FLOAT_EQ(ClampAngle(1.0f, 0.0f, 1.0f), 1.0f);
    // The lower limit is returned unwrapped, not as 2π - 0.5.
    EXPECT_FLOAT_EQ(ClampAngle(-1.0f, 0.0f, 0.5f), -0.5f);
    // 5.5 is about -0.783 once wrapped, which lies below -0.5, so the lower limit comes back.
    EXPECT_FLOAT_EQ(ClampAngle(5.5f, 0.0f, 0.5f), -0.5f);
    // A limit of π or more allows everything.
    EXPECT_FLOAT_EQ(ClampAngle(3.0f, 0.0f, kPi), 3.0f);
}

TEST(Angles, IsAngleWithinAllowsSlack)
{
    EXPECT_TRUE(IsAngleWithin(0.5f, 0.0f, 0.5f));
    EXPECT_TRUE(IsAngleWithin(6.0f, 0.0f, 0.3f)); // 6.0 is about -0.283
    EXPECT_FALSE(IsAngleWithin(0.6f, 0.0f, 0.5f));
    EXPECT_TRUE(IsAngleWithin(3.0f, 0.0f, 4.0f));
}

TEST(Angles, RotationTurnsCounterClockwiseWithYUp)
{
    const fpVector2 r = RotateVector({1.0f, 0.0f}, kPi / 2.0f);
    EXPECT_NEAR(r.x, 0.0f, 1e-6f);
    EXPECT_NEAR(r.y, 1.0f, 1e-6f);

    const fpVector2 turned = RotateVector({2.0f, 3.0f}, kPi);
    EXPECT_NEAR(turned.x, -2.0f, 1e-5f);
    EXPECT_NEAR(turned.y, -3.0f, 1e-5f);

    // The offset from the centre, (1, 0), turns to (0, 1); adding the centre (1, 1) back gives (1,
    // 2).
    const fpVector2 p = RotateAround({2.0f, 1.0f}, {1.0f, 1.0f}, kPi / 2.0f);
    EXPECT_NEAR(p.x, 1.0f, 1e-6f);
    EXPECT_NEAR(p.y, 2.0f, 1e-6f);
}

} // namespace
} // namespace zov
