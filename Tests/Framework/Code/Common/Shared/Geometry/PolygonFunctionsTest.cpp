/*
 * Checks signed area, point inclusion and distance to the outline for plain lists of points. The
 * polygon functions close the outline themselves, while the chain form sums just the edges it is
 * given.
 */
#include "PolygonFunctions.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace zov {
namespace {

// Counter-clockwise with y up, and without a repeated first point.
const std::vector<fpVector2> kSquare = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

TEST(PolygonFunctions, SignedAreaFollowsTheWinding)
{
    EXPECT_FLOAT_EQ(PolygonSignedArea(kSquare), 1.0f);
    EXPECT_FLOAT_EQ(PolygonSignedArea({{0, 1}, {1, 1}, {1, 0}, {0, 0}}), -1.0f);
    EXPECT_FLOAT_EQ(PolygonSignedArea({{0, 0}, {1, 0}}), 0.0f);
    // A right triangle with legs 4 and 3: 4 * 3 / 2 = 6.
    EXPECT_FLOAT_EQ(PolygonSignedArea({{2, 2}, {6, 2}, {2, 5}}), 6.0f);

    // The chain form needs the first point repeated to close the outline.
    EXPECT_FLOAT_EQ(PolygonSignedAreaOfChain({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}), 1.0f);
    // The two edges give (4 - 12) + (30 - 4) = 18, halved to 9. The missing edge back to the start
    // would add 4 - 10 = -6 and give the true area, 6.
    EXPECT_FLOAT_EQ(PolygonSignedAreaOfChain({{2, 2}, {6, 2}, {2, 5}}), 9.0f); // no closing edge
    EXPECT_FLOAT_EQ(PolygonSignedAreaOfChain({{1, 1}}), 0.0f);
}

TEST(PolygonFunctions, PointInPolygon)
{
    EXPECT_TRUE(PointInPolygon(kSquare, {0.5f, 0.5f}));
    EXPECT_FALSE(PointInPolygon(kSquare, {1.5f, 0.5f}));
    // A point exactly on the left edge counts as outside.
    EXPECT_FALSE(PointInPolygon(kSquare, {0.0f, 0.5f}));
    EXPECT_FALSE(PointInPolygon({{0, 0}, {1, 1}}, {0.5f, 0.5f}));
    // Concave: the notch of a U is outside.
    const std::vector<fpVector2> u = {{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}};
    EXPECT_FALSE(PointInPolygon(u, {1.5f, 2.0f}));
    EXPECT_TRUE(PointInPolygon(u, {0.5f, 2.0f}));
    EXPECT_TRUE(PointInPolygon(u, {1.5f, 0.5f}));
}

TEST(PolygonFunctions, DistancesToTheOutline)
{
    EXPECT_FLOAT_EQ(DistanceToPolygon(kSquare, {2.0f, 0.5f}), 1.0f);
    // Negative inside: the bottom edge is nearest, 0.25 away.
    EXPECT_FLOAT_EQ(SignedDistanceToPolygon(kSquare, {0.5f, 0.25f}), -0.25f);
    EXPECT_FLOAT_EQ(SignedDistanceToPolygon(kSquare, {0.5f, -3.0f}), 3.0f);
    EXPECT_FLOAT_EQ(DistanceOutsidePolygon(kSquare, {0.5f, 0.25f}), 0.0f);
    EXPECT_FLOAT_EQ(DistanceOutsidePolygon(kSquare, {-3.0f, 0.5f}), 3.0f);
    // Without an outline there is nothing to be near, so the distance is infinite.
    EXPECT_EQ(DistanceToPolygon({}, {0, 0}), std::numeric_limits<float>::infinity());
    EXPECT_FLOAT_EQ(DistanceToPolygon({{3, 4}}, {0, 0}), 5.0f);
    // The closing edge counts: (0, 1) -> (0, 0).
    EXPECT_FLOAT_EQ(DistanceToPolygon(kSquare, {-0.5f, 0.5f}), 0.5f);
}

} // namespace
} // namespace zov
