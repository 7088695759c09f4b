/*
 * Checks planes stored as a unit normal and an offset d, where points on the plane satisfy normal
 * · p + d = 0. A shared floor plane at z = 0 serves the construction and segment tests;
 * projection, distance and rotation use a plane at z = 2.
 */
#include "Plane.h"

#include "Quaternion.h"
#include "Segment3.h"

#include <gtest/gtest.h>

namespace zov {
namespace {

const Plane kFloor = Plane::FromPoints({0, 0, 0}, {1, 0, 0}, {0, 1, 0});

TEST(Plane, FromPointsGivesUnitNormalAndOffset)
{
    EXPECT_EQ(kFloor.normal, fpVector3(0, 0, 1));
    EXPECT_EQ(kFloor.d, 0.0f);
    // The edges (0, 2, 0) and (2, 0, 0) have a cross product along -z, so the winding flips the
    // normal, and d = 3 puts the plane at z = 3.
    const Plane raised = Plane::FromPoints({0, 0, 3}, {0, 2, 3}, {2, 0, 3});
    EXPECT_EQ(raised.normal, fpVector3(0, 0, -1));
    EXPECT_FLOAT_EQ(raised.d, 3.0f);
}

TEST(Plane, IntersectSegment)
{
    struct Case
    {
        Segment3 segment;
        bool crosses;
        float t;
    };
    const Case cases[] = {
        {{{0, 0, -1}, {0, 0, 1}}, true, 0.5f},
        {{{0, 0, 3}, {0, 0, -1}}, true, 0.75f},
        {{{0, 0, 1}, {0, 0, 2}}, false, 0.0f}, // a nearer
        {{{0, 0, 5}, {0, 0, 2}}, false, 1.0f}, // b nearer
        {{{0, 0, -5}, {0, 0, -2}}, false, 1.0f},
        {{{0, 0, 0}, {0, 0, -2}}, false, 0.0f}, // on the plane counts as behind
    };
    for (const Case& c : cases) {
        // The starting -1 shows that t is written on a miss too, as the parameter of the nearer
        // end.
        float t = -1.0f;
        EXPECT_EQ(kFloor.IntersectSegment(c.segment, t), c.crosses);
        EXPECT_FLOAT_EQ(t, c.t);
        fpVector3 point;
        EXPECT_EQ(kFloor.IntersectSegmentPoint(c.segment, point), c.crosses);
        EXPECT_EQ(point, c.segment.GetPoint(c.t));
    }
}

TEST(Plane, ProjectDistanceAndRotate)
{
    const Plane raised({0, 0, 1}, -2.0f); // z = 2
    EXPECT_EQ(raised.Project({3, 4, 7}), fpVector3(3, 4, 2));
    EXPECT_FLOAT_EQ(raised.GetDistance({3, 4, 7}), 5.0f);
    EXPECT_FLOAT_EQ(raised.GetDistance({3, 4, -1}), 3.0f);

    Plane turned = raised;
    turned.Rotate(Quaternion(1, 0, 0, 0)); // half a turn about x
    EXPECT_NEAR(turned.normal.x, 0.0f, 1e-6f);
    EXPECT_NEAR(turned.normal.y, 0.0f, 1e-6f);
    EXPECT_NEAR(turned.normal.z, -1.0f, 1e-6f);
    // Rotation is about the origin and leaves d alone, so the plane ends up at z = -2.
    EXPECT_EQ(turned.d, -2.0f);
}

} // namespace
} // namespace zov
