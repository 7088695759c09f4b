#include "VisualTrail.h"

#include "PhysicalTexture.h"
#include "Projectile.h"
#include "Random.h"
#include "TrailDefinition.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace zov {
namespace {

// A trail with a 64-unit-wide texture (texel 1 / 64), a still, steady definition with a
// spacing of 10 and a life of 0.5 s, and a projectile whose records a test fills.
class VisualTrailTest : public ::testing::Test
{
protected:
    VisualTrailTest()
    {
        m_definition.m_segmentSpacing = 10.0f;
        m_definition.m_lifeTime = 0.5f;
        m_definition.m_width = 8.0f;
        m_definition.m_uFromDistance = false;
        auto physical = std::make_shared<PhysicalTexture>("trail", fpVector2(64.0f, 16.0f), iVector2(64, 16),
                                                          fpVector2(1.0f / 64.0f, 1.0f / 16.0f), 4, TextureSampling());
        m_trail.m_texture = Texture(physical);
        m_trail.m_definition = &m_definition;
    }

    // A path record at sample index, with its velocity.
    void AddSample(float time, const fpVector2& position, const fpVector2& velocity)
    {
        ProjectileEvent record;
        record.m_velocity = velocity;
        record.m_pointIndex = static_cast<int64_t>(m_projectile.m_pathPoints.size());
        m_projectile.m_pathPoints.push_back({time, position});
        m_projectile.m_events.push_back(record);
    }

    // Points with these ages, oldest first, at x = 0, 1, 2...
    void AddAged(std::initializer_list<float> ages)
    {
        for (float age : ages) {
            m_trail.AddPoint(fpVector2(static_cast<float>(m_trail.m_points.size()), 0.0f), 0.0f, age, m_random);
        }
    }

    TrailDefinition m_definition;
    VisualTrail m_trail;
    Projectile m_projectile;
    Random m_random{3, 4};
};

TEST_F(VisualTrailTest, AFarSampleIsReachedThroughEvenlySpacedPoints)
{
    // 25 units at a spacing of 10: 2.5 spacings round to 3 steps, so two points between
    // and the sample itself. Each is as old as the flight from it to the sample took,
    // plus the sample's own age.
    const struct
    {
        fpVector2 second;
        std::vector<float> x;
    } cases[] = {
        {{25.0f, 0.0f}, {0.0f, 25.0f / 3.0f, 50.0f / 3.0f, 25.0f}},
        {{15.0f, 0.0f}, {0.0f, 15.0f}}, // within 1.75 spacings: the sample alone
        {{4.0f, 0.0f}, {0.0f}},         // within 4 units: nothing
    };
    for (const auto& c : cases) {
        m_trail.m_points.clear();
        m_trail.m_pathCursor = 0;
        m_projectile.m_pathPoints.clear();
        m_projectile.m_events.clear();
        AddSample(0.0f, {0.0f, 0.0f}, {100.0f, 0.0f});
        AddSample(0.25f, c.second, {100.0f, 0.0f});
        m_projectile.m_elapsed = 0.5f;
        // Standing at the last sample, so no catch-up point follows.
        m_trail.Extend(m_projectile, c.second, fpVector2(), m_random);

        EXPECT_EQ(m_trail.m_pathCursor, 2u);
        ASSERT_EQ(m_trail.m_points.size(), c.x.size()) << c.second.x;
        for (size_t i = 0; i < c.x.size(); ++i) {
            EXPECT_NEAR(m_trail.m_points[i].m_position.x, c.x[i], 1e-4f) << c.second.x << " point " << i;
        }
        if (c.x.size() == 4) {
            EXPECT_FLOAT_EQ(m_trail.m_points[1].m_age, 0.25f + (50.0f / 3.0f) / 100.0f);
            EXPECT_FLOAT_EQ(m_trail.m_points[3].m_age, 0.25f);
        }
    }
}

TEST_F(VisualTrailTest, SamplesLaterThanTheFlightTimeWaitAndTheOffsetMovesThemToDrawSpace)
{
    AddSample(0.0f, {0.0f, 0.0f}, {100.0f, 0.0f});
    AddSample(0.5f, {50.0f, 0.0f}, {100.0f, 0.0f});
    m_projectile.m_elapsed = 0.1f;
    m_projectile.m_velocity = fpVector2(100.0f, 0.0f);
    m_trail.Extend(m_projectile, {1010.0f, 500.0f}, {1000.0f, 500.0f}, m_random);
    EXPECT_EQ(m_trail.m_pathCursor, 1u);
    ASSERT_EQ(m_trail.m_points.size(), 2u);
    EXPECT_EQ(m_trail.m_points[0].m_position, fpVector2(1000.0f, 500.0f));
    // One catch-up point a spacing on, which the projectile passed at once.
    EXPECT_EQ(m_trail.m_points[1].m_position, fpVector2(1010.0f, 500.0f));
    EXPECT_FLOAT_EQ(m_trail.m_points[1].m_age, 0.0f);
}

TEST_F(VisualTrailTest, AJumpOfManySpacingsInOneStepAddsABoundedNumberOfPoints)
{
    m_projectile.m_velocity = fpVector2(1.0e6f, 0.0f);
    m_trail.Extend(m_projectile, {0.0f, 0.0f}, fpVector2(), m_random);
    const fpVector2 far(1.0e6f, 0.0f);
    m_trail.Extend(m_projectile, far, fpVector2(), m_random);
    EXPECT_LE(m_trail.m_points.size(), 1u + VisualTrail::kMaxPointsPerStep);
    // Still close behind the projectile, a widened spacing apart.
    EXPECT_LT((far - m_trail.m_points.back().m_position).Length(), 1.0e6f / VisualTrail::kMaxPointsPerStep + 1.0f);
}

TEST_F(VisualTrailTest, APointExpiresOnlyPastItsLifeTimeAndTakesEveryOlderPointWithIt)
{
    AddAged({0.0f});
    m_trail.Advance(0.25f);
    m_trail.Advance(0.25f);
    ASSERT_EQ(m_trail.m_points.size(), 1u); // aged exactly the life time
    m_trail.Advance(0.25f);
    EXPECT_TRUE(m_trail.m_points.empty());

    // The middle point was born older: it goes, and the younger oldest point with it.
    AddAged({0.1f, 0.6f, 0.2f});
    m_trail.Advance(0.0f);
    ASSERT_EQ(m_trail.m_points.size(), 1u);
    EXPECT_FLOAT_EQ(m_trail.m_points[0].m_age, 0.2f);
}

TEST_F(VisualTrailTest, UClampDropsPointsBehindOneThatScrolledPastTheTextureButNeverTheLast)
{
    m_definition.m_uClamp = true;
    m_definition.m_lifeTime = 100.0f;
    AddAged({0.0f, 0.0f, 0.0f, 0.0f});
    // u in texture widths: the third point has run past the region's end.
    const float u[] = {0.1f, 0.2f, 1.5f, 2.0f};
    for (size_t i = 0; i < 4; ++i) {
        m_trail.m_points[i].m_u = u[i];
        m_trail.m_points[i].m_uRate = 0.0f;
    }
    m_trail.Advance(0.1f);
    // Points 1 and 2 have a next point past the end: everything up to point 2 goes.
    ASSERT_EQ(m_trail.m_points.size(), 1u);
    EXPECT_FLOAT_EQ(m_trail.m_points[0].m_u, 2.0f);
    m_trail.Advance(0.1f);
    EXPECT_EQ(m_trail.m_points.size(), 1u);
}

TEST_F(VisualTrailTest, PointsDrawFromTheGeneratorTheyAreGivenInAFixedOrder)
{
    m_definition.m_velocityMin = fpVector2(-5.0f, -20.0f);
    m_definition.m_velocityMax = fpVector2(5.0f, -10.0f);
    m_definition.m_widthDeltaMin = -2.0f;
    m_definition.m_widthDeltaMax = 4.0f;
    m_definition.m_uMin = 0.0f;
    m_definition.m_uMax = 32.0f;
    CreateGlobalRandom(7);
    uint32_t z = 0;
    uint32_t w = 0;
    GetGlobalRandom()->GetState(z, w);

    Random expected(3, 4);
    m_trail.AddPoint({0.0f, 0.0f}, 50.0f, 0.5f, m_random);
    const TrailPoint& point = m_trail.m_points[0];
    const float vx = expected.NextFloatRange(-5.0f, 5.0f);
    const float vy = expected.NextFloatRange(-20.0f, -10.0f);
    const float widthRate = expected.NextFloatRange(-2.0f, 4.0f);
    const float u = expected.NextFloatRange(0.0f, 32.0f) / 64.0f;
    // Advanced by its age as if dropped half a second ago.
    EXPECT_FLOAT_EQ(point.m_position.x, vx * 0.5f);
    EXPECT_FLOAT_EQ(point.m_position.y, vy * 0.5f);
    EXPECT_FLOAT_EQ(point.m_width, 8.0f + widthRate * 0.5f);
    EXPECT_FLOAT_EQ(point.m_u, u);

    uint32_t z2 = 0;
    uint32_t w2 = 0;
    GetGlobalRandom()->GetState(z2, w2);
    EXPECT_EQ(z2, z);
    EXPECT_EQ(w2, w);
    DestroyGlobalRandom();
}

} // namespace
} // namespace zov
