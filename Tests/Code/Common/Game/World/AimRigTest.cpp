#include "Actor.h"
#include "ActorDefinition.h"
#include "AimRig.h"
#include "GameDebugDraw.h"
#include "PackedColor.h"
#include "RecordingDebugDraw.h"
#include "VectorExpect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace zov {
namespace {

constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;
constexpr float kHalfPi = 1.5707964f;

// Pose k has offset (10 + k, -k) and angle 0.1 k, so every pose is told apart.
AimRig NumberedRig(bool fullCircle)
{
    AimRig rig;
    rig.height = 50.0f;
    rig.fullCircle = fullCircle;
    for (int k = 0; k < AimRig::kPoseCount; ++k) {
        rig.poses[k].offset = fpVector2(10.0f + static_cast<float>(k), -static_cast<float>(k));
        rig.poses[k].angle = 0.1f * static_cast<float>(k);
    }
    return rig;
}

TEST(AimRig, RigNeverFilledPutsTheMuzzleOnThePosition)
{
    const AimRig rig;
    const fpVector2 position(120.0f, -40.0f);
    for (const float angle : {0.0f, 1.0f, kPi, -2.0f, 5.5f, 100.0f}) {
        test::ExpectNear(rig.GetMuzzlePosition(position, angle), position);
    }
}

TEST(AimRig, SamplingPicksThePoseOfEachDirection)
{
    struct Case
    {
        bool fullCircle;
        float angle;
        int pose;
        bool mirrored;
    };
    const Case cases[] = {
        {false, kHalfPi, 0, false},         // straight down
        {false, 0.0f, 4, false},            // level
        {false, kPi, 4, true},              // straight left: level, mirrored
        {false, kPi + kTwoPi * 2, 4, true}, // wrapped first
        {true, kPi, 4, false},              // full circle: halfway, never mirrored
        {true, 0.0f, 0, false},             //
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "angle " << c.angle << " full " << c.fullCircle);
        const AimRig rig = NumberedRig(c.fullCircle);
        const AimPose pose = AimOffsetTable::Sample(rig, c.angle);
        const AimPose& expected = rig.poses[c.pose];
        test::ExpectNear(pose.offset, fpVector2(c.mirrored ? -expected.offset.x : expected.offset.x, expected.offset.y),
                         1e-4f);
        // A mirrored pose angle g turns into -pi - g, kept in (-pi, pi].
        const float angle = c.mirrored ? kPi - expected.angle : expected.angle;
        EXPECT_NEAR(pose.angle, angle, 1e-4f);
    }
}

TEST(AimRig, BlendEndsOnTheLastPoseAndTurnsOffsetsAlongTheArc)
{
    const AimRig numbered = NumberedRig(false);
    const AimPose last = AimOffsetTable::Blend(numbered, 1.0f);
    EXPECT_EQ(last.offset, numbered.poses[8].offset);
    EXPECT_EQ(last.angle, numbered.poses[8].angle);

    // Halfway between two perpendicular arms of length 10 the arm keeps its length
    // (a straight mix would shorten it to about 7.07).
    AimRig rig;
    rig.poses[0] = {fpVector2(10.0f, 0.0f), 0.0f};
    rig.poses[1] = {fpVector2(0.0f, 10.0f), 1.0f};
    const AimPose half = AimOffsetTable::Blend(rig, 1.0f / 16.0f);
    EXPECT_NEAR(std::hypot(half.offset.x, half.offset.y), 10.0f, 1e-3f);
    EXPECT_NEAR(half.angle, 0.5f, 1e-6f);

    // Opposite arms have no single arc: the straight mix is taken.
    rig.poses[1] = {fpVector2(-10.0f, 0.0f), 0.0f};
    test::ExpectNear(AimOffsetTable::Blend(rig, 1.0f / 16.0f).offset, fpVector2(0.0f, 0.0f), 1e-4f);
}

TEST(AimRig, AngleToHitPutsTheLineOfFireThroughTheTarget)
{
    // Every pose holds the muzzle 12 units below the pivot, across the line of sight.
    AimRig rig;
    rig.height = 60.0f;
    for (AimPose& pose : rig.poses) {
        pose.offset = fpVector2(0.0f, 12.0f);
    }
    const fpVector2 position(0.0f, 0.0f);
    const fpVector2 target(400.0f, -60.0f); // level with the pivot
    const float angle = rig.AngleToHit(position, target);
    const fpVector2 muzzle = rig.GetMuzzlePosition(position, angle);
    const float cross = std::cos(angle) * (target.y - muzzle.y) - std::sin(angle) * (target.x - muzzle.x);
    EXPECT_NEAR(cross, 0.0f, 1e-3f);
    EXPECT_LT(angle, 0.0f); // raised to reach a target level with the pivot

    // A target on the pivot gives the plain direction angle.
    EXPECT_EQ(rig.AngleToHit(position, OffsetUpward(position, rig.height)), 0.0f);

    // Nearly straight down on the right: the correction stops short of the vertical.
    AimRig wide;
    for (AimPose& pose : wide.poses) {
        pose.offset = fpVector2(0.0f, -40.0f);
    }
    const float down = wide.AngleToHit(position, fpVector2(1.0f, 30.0f));
    EXPECT_EQ(down, 1.5707864f);
}

TEST(AimRig, DebugDrawClosesTheMuzzleCircleInRed)
{
    test::RecordingDebugDraw recorder;
    SetGameDebugDraw(&recorder);
    const AimRig rig = NumberedRig(true);
    const fpVector2 position(5.0f, 7.0f);
    rig.DebugDraw(position);
    SetGameDebugDraw(nullptr);

    const auto lines = recorder.GetShapes(test::RecordingDebugDraw::Kind::Line);
    ASSERT_EQ(lines.size(), 32u);
    for (size_t k = 0; k < lines.size(); ++k) {
        EXPECT_EQ(lines[k].color, GetRedColor());
        EXPECT_EQ(lines[k].lifetime, 0.0f);
        EXPECT_EQ(lines[k].to, lines[(k + 1) % lines.size()].from);
    }
    EXPECT_EQ(lines.front().from, rig.GetMuzzlePosition(position, 0.0f));
}

TEST(AimRig, ActorNormalizesItsAimByFacingAndDirectionMode)
{
    struct Case
    {
        DirectionMode mode;
        float facingX;
        float angle;
        float expected;
    };
    const Case cases[] = {
        {DirectionMode::FlipX, 1.0f, -0.5f, kTwoPi - 0.5f}, {DirectionMode::FlipX, -1.0f, 0.5f, kPi - 0.5f},
        {DirectionMode::FlipX, -1.0f, -0.5f, kPi + 0.5f},   {DirectionMode::Rotate, -1.0f, 0.5f, 0.5f},
        {DirectionMode::Rotate, 1.0f, 7.0f, 7.0f - kTwoPi},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "angle " << c.angle << " facing " << c.facingX);
        auto definition = std::make_shared<ActorDefinition>();
        definition->m_directionMode = c.mode;
        Actor actor(definition);
        actor.m_facing = fpVector2(c.facingX, 0.0f);
        EXPECT_NEAR(actor.NormalizeAimAngle(c.angle), c.expected, 1e-5f);
        actor.m_aim.m_aimAngle = c.angle;
        EXPECT_NEAR(actor.GetAimAngle(), c.expected, 1e-5f);
        // A rig never filled: the muzzle is the actor's position.
        EXPECT_EQ(actor.GetMuzzlePosition(), actor.m_physics.GetPosition());
    }
}

} // namespace
} // namespace zov
