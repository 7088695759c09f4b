/*
 * Checks 2D, 3D and integer segments: nearest points, bounds, crossings and ray hits. Positions
 * along a segment are parameters from 0 at the first end to 1 at the second. The cases dwell on
 * zero-length segments, which have no direction, and on shared ends, parallels and overlaps, where
 * the intersection functions follow different rules.
 */
#include "Segment.h"
#include "Segment3.h"
#include "iSegment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zov {
namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();

TEST(Segment, ClosestPointClampsToTheEnds)
{
    const Segment s({0.0f, 0.0f}, {10.0f, 0.0f});
    struct Case
    {
        fpVector2 p;
        fpVector2 point;
        float t;
        float distance;
    };
    // The last two points project beyond an end, so the parameter is held at 0 or 1 and the
    // distance is measured to that end: offsets of 3 and 4 give 5.
    const Case cases[] = {
        {{5.0f, 3.0f}, {5.0f, 0.0f}, 0.5f, 3.0f},
        {{-3.0f, 4.0f}, {0.0f, 0.0f}, 0.0f, 5.0f},
        {{13.0f, -4.0f}, {10.0f, 0.0f}, 1.0f, 5.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(s.GetClosestPoint(c.p), c.point);
        EXPECT_FLOAT_EQ(s.GetClosestParameter(c.p), c.t);
        EXPECT_FLOAT_EQ(s.GetDistance(c.p), c.distance);
    }
}

TEST(Segment, PointSegmentMeasuresFromItsPoint)
{
    const Segment s({1.0f, 1.0f}, {1.0f, 1.0f});
    EXPECT_EQ(s.GetClosestPoint({4.0f, 5.0f}), fpVector2(1.0f, 1.0f));
    // A zero length would make the projection divide by 0, so the parameter is 0 and the first end
    // is the nearest point.
    EXPECT_EQ(s.GetClosestParameter({4.0f, 5.0f}), 0.0f);
    EXPECT_FLOAT_EQ(s.GetDistance({4.0f, 5.0f}), 5.0f);
    EXPECT_EQ(s.GetDirection(), fpVector2(0.0f, 0.0f));
    EXPECT_EQ(s.GetLength(), 0.0f);
}

TEST(Segment, BoundsAndPoints)
{
    const Segment s({3.0f, 5.0f}, {1.0f, 5.0f});
    EXPECT_EQ(s.GetBounds(), fpRect(1.0f, 5.0f, 2.0f, 0.0f));
    // The segment is horizontal, so its plain bounds have height 0; this variant raises that side
    // to 1 and leaves the width of 2.
    EXPECT_EQ(s.GetMinSizeBounds(), fpRect(1.0f, 5.0f, 2.0f, 1.0f));
    // 3 + 0.25 * (1 - 3) = 2.5, measured from the first end even though it is the right-hand one.
    EXPECT_EQ(s.GetPoint(0.25f), fpVector2(2.5f, 5.0f));
    EXPECT_EQ(s.GetDirection(), fpVector2(-1.0f, 0.0f));
    EXPECT_FLOAT_EQ(s.GetLength(), 2.0f);
}

TEST(Segment, IntersectCountsBothEndsButNotCollinearOverlaps)
{
    struct Case
    {
        Segment s;
        Segment q;
        bool crosses;
        fpVector2 point;
    };
    const Case cases[] = {
        {{{0, 0}, {2, 2}}, {{0, 2}, {2, 0}}, true, {1, 1}},
        {{{0, 0}, {1, 0}}, {{1, 0}, {1, 1}}, true, {1, 0}}, // meet end to end
        {{{0, 0}, {2, 0}}, {{1, 0}, {3, 0}}, false, {}},    // collinear overlap
        {{{0, 0}, {2, 0}}, {{0, 1}, {2, 1}}, false, {}},    // parallel
        {{{0, 0}, {1, 0}}, {{2, -1}, {2, 1}}, false, {}},   // the lines cross beyond s
        {{{0, 0}, {0, 0}}, {{0, 0}, {1, 0}}, false, {}},    // point segment
    };
    for (const Case& c : cases) {
        // The marker value shows that a miss leaves the output untouched, so callers must check
        // the result before using the point.
        fpVector2 point(-7.0f, -7.0f);
        EXPECT_EQ(c.s.Intersect(c.q, point), c.crosses);
        EXPECT_EQ(c.s.Intersects(c.q), c.crosses);
        EXPECT_EQ(point, c.crosses ? c.point : fpVector2(-7.0f, -7.0f));
    }
}

TEST(Segment, RayParameterNeedsAStrictCrossingAhead)
{
    const Segment s({2.0f, -1.0f}, {2.0f, 1.0f});
    EXPECT_FLOAT_EQ(RaySegmentIntersection(s, {0.0f, 0.0f}, {1.0f, 0.0f}), 2.0f);
    // The result counts in lengths of the direction, which need not be a unit vector: a hit 2 away
    // with a direction of length 4 gives 0.5.
    EXPECT_FLOAT_EQ(RaySegmentIntersection(s, {0.0f, 0.0f}, {4.0f, 0.0f}), 0.5f);
    // Touching an end is a miss here, whereas Intersect counts it as a crossing.
    EXPECT_EQ(RaySegmentIntersection(s, {0.0f, 1.0f}, {1.0f, 0.0f}), kInfinity); // exactly at an end
    EXPECT_EQ(RaySegmentIntersection(s, {3.0f, 0.0f}, {1.0f, 0.0f}), kInfinity); // behind the origin
    EXPECT_EQ(RaySegmentIntersection(s, {0.0f, 0.0f}, {0.0f, 1.0f}), kInfinity); // parallel
    EXPECT_EQ(RaySegmentIntersection(s, {0.0f, 0.0f}, {0.0f, 0.0f}), kInfinity); // no direction
}

TEST(Segment3, ClosestParameterAndPoint)
{
    const Segment3 s({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 4.0f});
    // Only the component along the segment matters: z = 1 of 4 gives 0.25, and the sideways offset
    // has no effect.
    EXPECT_FLOAT_EQ(s.GetClosestParameter({1.0f, 1.0f, 1.0f}), 0.25f);
    EXPECT_FLOAT_EQ(s.GetClosestParameter({0.0f, 0.0f, -2.0f}), 0.0f);
    EXPECT_FLOAT_EQ(s.GetClosestParameter({0.0f, 0.0f, 9.0f}), 1.0f);
    EXPECT_EQ(s.GetClosestPoint({3.0f, 0.0f, 2.0f}), fpVector3(0.0f, 0.0f, 2.0f));
    EXPECT_FLOAT_EQ(s.GetDistance({3.0f, 0.0f, 2.0f}), 3.0f);
    EXPECT_FLOAT_EQ(s.GetLength(), 4.0f);
    EXPECT_EQ(s.GetDirection(), fpVector3(0.0f, 0.0f, 1.0f));
    EXPECT_EQ(s.GetPoint(0.5f), fpVector3(0.0f, 0.0f, 2.0f));

    const Segment3 point({1.0f, 2.0f, 3.0f}, {1.0f, 2.0f, 3.0f});
    EXPECT_EQ(point.GetClosestParameter({5.0f, 5.0f, 5.0f}), 0.0f);
    EXPECT_EQ(point.GetClosestPoint({5.0f, 5.0f, 5.0f}), fpVector3(1.0f, 2.0f, 3.0f));
}

TEST(iSegment, ConvertsByTruncationAndMeasuresInIntegers)
{
    // Truncation goes toward zero, so -1.7 becomes -1 rather than -2, and -0.5 becomes 0.
    // Converting back cannot restore the lost fractions.
    const iSegment s(Segment({-1.7f, 2.9f}, {3.2f, -0.5f}));
    EXPECT_EQ(s.a, iVector2(-1, 2));
    EXPECT_EQ(s.b, iVector2(3, 0));
    EXPECT_EQ(static_cast<Segment>(s), Segment({-1.0f, 2.0f}, {3.0f, 0.0f}));

    EXPECT_EQ(iSegment({4, 1}, {1, 5}).GetBounds(), iRect(1, 1, 3, 4));
    // Integer bounds are at least 1 on each side, so a point gives a 1 by 1 rectangle; longer
    // sides are plain differences, as the 3 by 4 case above shows.
    EXPECT_EQ(iSegment({4, 1}, {4, 1}).GetBounds(), iRect(4, 1, 1, 1));
    EXPECT_FLOAT_EQ(iSegment({0, 0}, {3, 4}).GetLength(), 5.0f);
    // Length and direction are computed in float despite the integer ends: (3, 4) / 5 = (0.6,
    // 0.8).
    const fpVector2 d = iSegment({0, 0}, {3, 4}).GetDirection();
    EXPECT_FLOAT_EQ(d.x, 0.6f);
    EXPECT_FLOAT_EQ(d.y, 0.8f);

    EXPECT_TRUE(iSegment({0, 0}, {4, 4}).Intersects(iSegment({0, 4}, {4, 0})));
    EXPECT_FALSE(iSegment({0, 0}, {4, 0}).Intersects(iSegment({0, 1}, {4, 1})));
}

} // namespace
} // namespace zov
