#include "RectGeometry.h"

#include "Circle.h"
#include "Segment.h"
#include "VectorExpect.h"

#include <gtest/gtest.h>

namespace zov {
namespace {

using test::ExpectNear;

const fpRect kTen(0.0f, 0.0f, 10.0f, 10.0f);

TEST(RectGeometry, IntRectsFromCornersAndCommonParts)
{
    EXPECT_EQ(MakeIntRect({5, 2}, {1, 7}), iRect(1, 2, 4, 5));
    EXPECT_EQ(IntersectIntRects({0, 0, 10, 10}, {5, 8, 10, 10}), iRect(5, 8, 5, 2));
    EXPECT_EQ(IntersectIntRects({0, 0, 2, 2}, {5, 5, 1, 1}), iRect(5, 5, 0, 0));
}

TEST(RectGeometry, RegionCodes)
{
    struct Case
    {
        fpVector2 p;
        int region;
    };
    const Case points[] = {
        {{-1, -1}, 0}, {{5, -1}, 1},  {{10, 0}, 2}, {{0, 5}, 3},   {{5, 5}, 4},
        {{12, 5}, 5},  {{-1, 10}, 6}, {{5, 11}, 7}, {{10, 10}, 8},
    };
    for (const Case& c : points) {
        EXPECT_EQ(GetPointRegion(kTen, c.p), c.region) << c.p.x << "," << c.p.y;
        EXPECT_EQ(GetIntPointRegion({0, 0, 10, 10}, iVector2(c.p)), c.region);
    }
    EXPECT_EQ(GetRectRegion(kTen, {-5.0f, -5.0f, 5.0f, 5.0f}), 0);
    EXPECT_EQ(GetRectRegion(kTen, {-5.0f, -5.0f, 6.0f, 6.0f}), 4);
    EXPECT_EQ(GetRectRegion(kTen, {10.0f, 2.0f, 3.0f, 3.0f}), 5);
    EXPECT_EQ(GetIntRectRegion({0, 0, 10, 10}, {3, 10, 2, 2}), 7);
}

TEST(RectGeometry, PenetrationTakesTheSmallestAxisMove)
{
    fpVector2 move(-9.0f, -9.0f);
    ASSERT_TRUE(GetRectPenetration(kTen, {8.0f, 2.0f, 4.0f, 4.0f}, move));
    EXPECT_EQ(move, fpVector2(2.0f, 0.0f));
    ASSERT_TRUE(GetRectPenetration(kTen, {2.0f, -3.0f, 4.0f, 5.0f}, move));
    EXPECT_EQ(move, fpVector2(0.0f, -2.0f));
    move = {-9.0f, -9.0f};
    EXPECT_FALSE(GetRectPenetration(kTen, {10.0f, 2.0f, 4.0f, 4.0f}, move));
    EXPECT_EQ(move, fpVector2(-9.0f, -9.0f));
}

TEST(RectGeometry, SegmentCrossingReportsTheFirstSideInOrder)
{
    fpVector2 point;
    // Top comes first whichever way the segment runs.
    ASSERT_TRUE(IntersectRectSegment(kTen, Segment({5.0f, -5.0f}, {5.0f, 15.0f}), point));
    EXPECT_EQ(point, fpVector2(5.0f, 0.0f));
    ASSERT_TRUE(IntersectRectSegment(kTen, Segment({5.0f, 15.0f}, {5.0f, -5.0f}), point));
    EXPECT_EQ(point, fpVector2(5.0f, 0.0f));
    ASSERT_TRUE(IntersectRectSegment(kTen, Segment({5.0f, 5.0f}, {15.0f, 5.0f}), point));
    EXPECT_EQ(point, fpVector2(10.0f, 5.0f));

    EXPECT_FALSE(RectSegmentIntersects(kTen, Segment({2.0f, 2.0f}, {8.0f, 8.0f})));   // wholly inside
    EXPECT_FALSE(RectSegmentIntersects(kTen, Segment({12.0f, 2.0f}, {18.0f, 8.0f}))); // wholly outside
    EXPECT_TRUE(RectSegmentIntersects(kTen, Segment({-2.0f, 5.0f}, {2.0f, 5.0f})));
}

TEST(RectGeometry, RaycastFindsTheEnteredSide)
{
    fpVector2 normal(7.0f, 7.0f);
    EXPECT_FLOAT_EQ(RaycastRect(kTen, {-1.0f, 5.0f}, {1.0f, 0.0f}, 10.0f, &normal), 1.0f);
    EXPECT_EQ(normal, fpVector2(-1.0f, 0.0f));

    // Level with the top side: the strict test excludes the corner line.
    normal = {7.0f, 7.0f};
    EXPECT_FLOAT_EQ(RaycastRect(kTen, {-1.0f, 0.0f}, {1.0f, 0.0f}, 10.0f, &normal), 10.0f);
    EXPECT_EQ(normal, fpVector2(7.0f, 7.0f));

    EXPECT_FLOAT_EQ(RaycastRect(kTen, {5.0f, 15.0f}, {0.0f, -2.0f}, 10.0f, &normal), 2.5f);
    EXPECT_EQ(normal, fpVector2(0.0f, 1.0f));
    EXPECT_FLOAT_EQ(RaycastRect(kTen, {12.0f, 4.0f}, {-1.0f, 0.0f}, 10.0f, &normal), 2.0f);
    EXPECT_EQ(normal, fpVector2(1.0f, 0.0f));
    EXPECT_FLOAT_EQ(RaycastRect(kTen, {4.0f, -3.0f}, {0.0f, 1.0f}, 10.0f), 3.0f);

    // From inside, and beyond the maximum, nothing is entered.
    EXPECT_FLOAT_EQ(RaycastRect(kTen, {5.0f, 5.0f}, {1.0f, 0.0f}, 10.0f), 10.0f);
    EXPECT_FLOAT_EQ(RaycastRect(kTen, {-20.0f, 5.0f}, {1.0f, 0.0f}, 10.0f), 10.0f);
    // Through a corner region: the nearer of two candidate sides wins.
    EXPECT_FLOAT_EQ(RaycastRect(kTen, {-2.0f, -1.0f}, {1.0f, 1.0f}, 10.0f, &normal), 2.0f);
    EXPECT_EQ(normal, fpVector2(-1.0f, 0.0f));
}

TEST(RectGeometry, HitNormalPointsOutOfTheNearestSide)
{
    struct Case
    {
        fpVector2 p;
        fpVector2 normal;
    };
    const Case cases[] = {
        {{5, 5}, {0, 1}}, // all equal: the y sides, bottom on a tie
        {{1, 5}, {-1, 0}}, {{9, 5}, {1, 0}}, {{5, 1}, {0, -1}}, {{5, 9.5f}, {0, 1}}, {{-3, 5}, {-1, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetRectHitNormal(kTen, c.p), c.normal) << c.p.x << "," << c.p.y;
    }
}

TEST(RectGeometry, KeepRectInViewMovesTheLeastNeeded)
{
    fpRect view(0.0f, 0.0f, 100.0f, 100.0f);
    KeepRectInView(view, {150.0f, 10.0f, 20.0f, 20.0f});
    EXPECT_EQ(view, fpRect(70.0f, 0.0f, 100.0f, 100.0f));

    KeepRectInView(view, {40.0f, -30.0f, 10.0f, 10.0f});
    EXPECT_EQ(view, fpRect(40.0f, -30.0f, 100.0f, 100.0f));

    // A target wider than the view is centred.
    KeepRectInView(view, {0.0f, 0.0f, 300.0f, 10.0f});
    EXPECT_EQ(view, fpRect(100.0f, -30.0f, 100.0f, 100.0f));
}

TEST(RectGeometry, NegativeSideOfADirectedLine)
{
    // Along +x, the negative side is y < 0.
    EXPECT_TRUE(IsRectOnNegativeSide({0.0f, -5.0f, 2.0f, 2.0f}, {0.0f, 0.0f}, {1.0f, 0.0f}));
    EXPECT_FALSE(IsRectOnNegativeSide({0.0f, -1.0f, 2.0f, 2.0f}, {0.0f, 0.0f}, {1.0f, 0.0f}));
    EXPECT_FALSE(IsRectOnNegativeSide({0.0f, -2.0f, 2.0f, 2.0f}, {0.0f, 0.0f}, {1.0f, 0.0f})); // touching
    EXPECT_FALSE(IsRectOnNegativeSide({0.0f, -5.0f, 2.0f, 2.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}));
    // A diagonal line: the tested corner is the one furthest toward the positive side.
    EXPECT_TRUE(IsRectOnNegativeSide({2.0f, -3.0f, 1.0f, 1.0f}, {0.0f, 0.0f}, {1.0f, 1.0f}));
    EXPECT_FALSE(IsRectOnNegativeSide({0.5f, -0.5f, 1.0f, 1.0f}, {0.0f, 0.0f}, {1.0f, 1.0f}));
}

TEST(RectGeometry, RectTriangleOverlapWorksForBothWindings)
{
    const fpVector2 a(0.0f, 0.0f);
    const fpVector2 b(10.0f, 0.0f);
    const fpVector2 c(0.0f, 10.0f);
    EXPECT_EQ(GetTriangleBounds(a, b, c), kTen);
    struct Case
    {
        fpRect rect;
        bool overlaps;
    };
    const Case cases[] = {
        {{1.0f, 1.0f, 1.0f, 1.0f}, true},
        {{8.0f, 8.0f, 1.0f, 1.0f}, false},  // inside the bounds, beyond the long edge
        {{4.0f, 4.0f, 3.0f, 3.0f}, true},   // straddles the long edge
        {{-3.0f, 2.0f, 2.0f, 2.0f}, false}, // outside the bounds
        {{10.0f, 0.0f, 2.0f, 2.0f}, false}, // touches the bounds only
    };
    for (const Case& k : cases) {
        EXPECT_EQ(RectTriangleOverlap(k.rect, a, b, c), k.overlaps);
        EXPECT_EQ(RectTriangleOverlap(k.rect, a, c, b), k.overlaps);
        EXPECT_EQ(RectTriangleOverlap(a, b, c, k.rect), k.overlaps);
    }
}

TEST(RectGeometry, CirclePenetrationPushesOutTheShortWay)
{
    // Edge band above the top side: pushed up (y decreasing).
    ExpectNear(CirclePenetration(Circle({5.0f, -1.0f}, 2.0f), kTen), {0.0f, -1.0f});
    // Inside, near the right side.
    ExpectNear(CirclePenetration(Circle({9.0f, 5.0f}, 2.0f), kTen), {3.0f, 0.0f});
    // Near a corner: along the diagonal from the corner.
    ExpectNear(CirclePenetration(Circle({-1.0f, -1.0f}, 2.0f), kTen), {-0.4142136f, -0.4142136f});
    // Apart.
    EXPECT_EQ(CirclePenetration(Circle({-3.0f, -3.0f}, 2.0f), kTen), fpVector2(0.0f, 0.0f));
    EXPECT_EQ(CirclePenetration(Circle({5.0f, -5.0f}, 2.0f), kTen), fpVector2(0.0f, 0.0f));
    // Just touching the top side: no push.
    EXPECT_EQ(CirclePenetration(Circle({5.0f, -2.0f}, 2.0f), kTen), fpVector2(0.0f, 0.0f));
}

TEST(RectGeometry, IntervalPenetration)
{
    EXPECT_FLOAT_EQ(IntervalPenetration(0.0f, 2.0f, 1.0f, 5.0f), 1.0f);
    EXPECT_FLOAT_EQ(IntervalPenetration(3.0f, 5.0f, 0.0f, 4.0f), -1.0f);
    EXPECT_FLOAT_EQ(IntervalPenetration(0.0f, 1.0f, 2.0f, 3.0f), 0.0f);
    EXPECT_FLOAT_EQ(IntervalPenetration(0.0f, 2.0f, 2.0f, 3.0f), 0.0f); // touching
}

TEST(RectGeometry, SweepBoxStopsAtContact)
{
    const fpRect wall(3.0f, 0.0f, 1.0f, 1.0f);

    fpRect box(0.0f, 0.0f, 1.0f, 1.0f);
    fpVector2 normal(9.0f, 9.0f);
    EXPECT_FALSE(SweepBox(box, {5.0f, 0.0f}, wall, &normal));
    EXPECT_FLOAT_EQ(box.x, 2.0f);
    EXPECT_FLOAT_EQ(box.y, 0.0f);
    EXPECT_EQ(normal, fpVector2(-1.0f, 0.0f));

    // A path that passes the wall reaches the target.
    box = {0.0f, 5.0f, 1.0f, 1.0f};
    EXPECT_TRUE(SweepBox(box, {5.0f, 5.0f}, wall));
    EXPECT_EQ(box, fpRect(5.0f, 5.0f, 1.0f, 1.0f));

    // Already overlapping: nothing moves.
    box = {2.5f, 0.5f, 1.0f, 1.0f};
    EXPECT_FALSE(SweepBox(box, {0.0f, 0.0f}, wall, &normal));
    EXPECT_EQ(box, fpRect(2.5f, 0.5f, 1.0f, 1.0f));

    // Falling onto the wall from above (y grows downward here).
    box = {3.0f, -5.0f, 1.0f, 1.0f};
    normal = {9.0f, 9.0f};
    EXPECT_FALSE(SweepBox(box, {3.0f, 5.0f}, wall, &normal));
    EXPECT_FLOAT_EQ(box.y, -1.0f);
    EXPECT_EQ(normal, fpVector2(0.0f, -1.0f));
}

} // namespace
} // namespace zov
