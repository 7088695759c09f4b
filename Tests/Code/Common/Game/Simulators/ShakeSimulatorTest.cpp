/*
 * Checks the timers and shakes that are kept per entity in two lists of the world. The tests start
 * entries through the simulator, run them down with Tick() and read the lists directly, because
 * the order of the entries is part of what is tested. An ended entry is replaced by the last one,
 * so order is not kept. Shakes also draw from the global random generator, and the number of draws
 * per tick is fixed.
 */
#include "ActorTestShip.h"
#include "FrameTime.h"
#include "Random.h"
#include "ShakeSimulator.h"
#include "WorldState.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zov::test {
namespace {

class ShakeTimers : public ::testing::Test
{
protected:
    // The mission member is built before this body runs, so the generator starts from the same
    // seed for every test, whatever was drawn while the mission was set up.
    ShakeTimers() { CreateGlobalRandom(11); }
    ~ShakeTimers() override { DestroyGlobalRandom(); }

    ShakeSimulator& Shakes() { return mission.simulator.GetShakeSimulator(); }
    std::vector<EntityShakeRecord>& ShakeList() { return mission.World().m_entityShakes; }
    std::vector<EntityTimerRecord>& TimerList() { return mission.World().m_entityTimers; }

    void Tick(float dt)
    {
        FrameTime time;
        time.m_step = dt;
        Shakes().Update(time);
    }

    ActorTestShipMission mission;
};

TEST_F(ShakeTimers, TimersRestartAndLeaveUnordered)
{
    Shakes().SetTimer(1, 0.4f);
    Shakes().SetTimer(2, 1.0f);
    Shakes().SetTimer(3, 0.2f);
    Shakes().SetTimer(4, 0.0f); // nothing
    ASSERT_EQ(TimerList().size(), 3u);

    // Leaves 0.15 of timer 1 and 0.75 of timer 2, while timer 3 had only 0.2.
    Tick(0.25f);
    // Timer 3 ran out; the last entry took its place.
    ASSERT_EQ(TimerList().size(), 2u);
    EXPECT_EQ(TimerList()[0].m_entityId, 1u);
    EXPECT_EQ(TimerList()[1].m_entityId, 2u);

    // A second start on the same entity restarts it with the new duration.
    Shakes().SetTimer(1, 0.9f);
    ASSERT_EQ(TimerList().size(), 2u);
    EXPECT_FLOAT_EQ(TimerList()[0].m_remaining, 0.9f);
    EXPECT_FLOAT_EQ(TimerList()[0].m_duration, 0.9f);

    // Removing the first entry moves the last one in, and that one is still run down.
    Shakes().SetTimer(1, 0.1f);
    // Timer 1 has 0.1 left and timer 2 has 0.75, so both end in this tick. If the loop moved on
    // after filling the gap, it would step over timer 2 and one entry would remain.
    Tick(0.8f);
    ASSERT_EQ(TimerList().size(), 0u);
}

TEST_F(ShakeTimers, TheStrongerShakeWins)
{
    // Strength 8 with One: amplitude 8 at any point of its run.
    Shakes().AddShake(7, CurveType::One, 8.0f, 2.0f);
    // Weaker than the running 8, so it is dropped as a whole. Its longer duration does not extend
    // the running shake either.
    Shakes().AddShake(7, CurveType::Linear, 5.0f, 3.0f);
    ASSERT_EQ(ShakeList().size(), 1u);
    EXPECT_FLOAT_EQ(ShakeList()[0].m_amplitude, 8.0f);
    EXPECT_FLOAT_EQ(ShakeList()[0].m_duration, 2.0f);

    // Stronger than 8, so it replaces amplitude, duration and curve in the existing record. An
    // entity has one shake at most.
    Shakes().AddShake(7, CurveType::Linear, 10.0f, 3.0f);
    ASSERT_EQ(ShakeList().size(), 1u);
    EXPECT_FLOAT_EQ(ShakeList()[0].m_amplitude, 10.0f);
    EXPECT_FLOAT_EQ(ShakeList()[0].m_remaining, 3.0f);
    EXPECT_EQ(ShakeList()[0].m_curve, CurveType::Linear);

    // A faded shake is weaker than its amplitude: Linear at a quarter left is 2.5 of 10.
    Tick(2.25f);
    // 0.75 of 3 seconds are left, a quarter, so the running shake stands at 10 * 0.25 = 2.5 and
    // the new strength of 3 wins. Against the stored amplitude of 10 it would have lost.
    Shakes().AddShake(7, CurveType::Linear, 3.0f, 1.0f);
    EXPECT_FLOAT_EQ(ShakeList()[0].m_amplitude, 3.0f);

    // Neither a strength of 0 nor a duration of 0 creates a record, so entity 8 stays out of the
    // list.
    Shakes().AddShake(8, CurveType::Linear, 0.0f, 1.0f);
    Shakes().AddShake(8, CurveType::Linear, 1.0f, 0.0f);
    EXPECT_EQ(ShakeList().size(), 1u);
}

TEST_F(ShakeTimers, OffsetsFollowTheCurve)
{
    Shakes().AddShake(1, CurveType::Linear, 10.0f, 1.0f);
    Shakes().AddShake(2, CurveType::One, 10.0f, 1.0f);
    // Above the amplitude of 10, so the first comparison in the loop holds for any valid length.
    float previous = 11.0f;
    for (int step = 1; step <= 3; ++step) {
        Tick(0.25f);
        ASSERT_EQ(ShakeList().size(), 2u);
        const fpVector2 linear = ShakeList()[0].m_offset;
        const fpVector2 one = ShakeList()[1].m_offset;
        // The curve sets how far the offset reaches, not its direction, so only the length is
        // compared. The linear shake gives 7.5, 5 and 2.5.
        const float linearLength = std::sqrt(linear.LengthSquared());
        EXPECT_NEAR(linearLength, 10.0f * (1.0f - 0.25f * static_cast<float>(step)), 1e-3f);
        EXPECT_LT(linearLength, previous);
        previous = linearLength;
        EXPECT_NEAR(std::sqrt(one.LengthSquared()), 10.0f, 1e-3f);
    }
    Tick(0.25f);
    EXPECT_TRUE(ShakeList().empty());
}

TEST_F(ShakeTimers, OneDrawPerShakePerTickIncludingTheLast)
{
    Shakes().AddShake(1, CurveType::Linear, 4.0f, 0.1f);
    Shakes().AddShake(2, CurveType::Linear, 4.0f, 1.0f);
    uint32_t z = 0;
    uint32_t w = 0;
    GetGlobalRandom()->GetState(z, w);
    // A second generator started from the same state and advanced by two draws gives the state
    // that the tick must leave behind, one draw for each shake.
    Random expected(z, w);
    expected.NextUInt();
    expected.NextUInt();
    Tick(0.2f);
    // Shake 1 ended in this tick and still drew; shake 2 moved into its place.
    ASSERT_EQ(ShakeList().size(), 1u);
    EXPECT_EQ(ShakeList()[0].m_entityId, 2u);
    uint32_t z2 = 0;
    uint32_t w2 = 0;
    GetGlobalRandom()->GetState(z2, w2);
    uint32_t ez = 0;
    uint32_t ew = 0;
    expected.GetState(ez, ew);
    // Comparing the whole state catches a missing draw as well as an extra one.
    EXPECT_EQ(z2, ez);
    EXPECT_EQ(w2, ew);
}

TEST(ShakeCurves, ValuesAtTheMiddleAndOutOfRange)
{
    // Indexed by the numeric value of CurveType, so reordering the enum breaks this table. Several
    // curves share a value at the middle, for instance 0, 4, 5 and 9, and this check cannot tell
    // those apart.
    const float expected[] = {0.5f, 0.25f, 0.75f, 0.875f, 0.5f, 0.5f, 0.75f, 0.25f, 0.875f, 0.5f, 1.0f, 0.0f};
    for (int32_t curve = 0; curve < 12; ++curve) {
        SCOPED_TRACE(curve);
        EXPECT_FLOAT_EQ(ShakeSimulator::CurveValue(static_cast<CurveType>(curve), 0.5f), expected[curve]);
    }
    // The values just past either end of the enum give 0 instead of reading a curve.
    EXPECT_EQ(ShakeSimulator::CurveValue(static_cast<CurveType>(12), 0.5f), 0.0f);
    EXPECT_EQ(ShakeSimulator::CurveValue(static_cast<CurveType>(-1), 0.5f), 0.0f);
}

} // namespace
} // namespace zov::test
