/*
 * Checks a polygon that keeps its points as a closed chain together with derived normals, length
 * and bounds, and applies its own position, scale and angle when asked for vertices or hits. The
 * stored values stay in unplaced coordinates, which several tests rely on. The first part covers
 * geometric queries, the middle part the archive record with damaged and mismatched data, and the
 * last part triangulation. Triangulation is judged by winding, total area and whether the
 * triangles lie inside the outline.
 */
#include "Polygon.h"

#include "ArchiveBytes.h"
#include "ArchiveIO.h"
#include "PolygonFunctions.h"
#include "Segment.h"
#include "VectorExpect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace zov {
namespace {

using test::Bytes;

using test::ExpectNear;

// The unit square, closed by repeating its first point.
Polygon UnitSquare()
{
    // Edges join neighbouring points only, so without the repeated point the left edge would be
    // missing.
    return Polygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}});
}

TEST(Polygon, ConstructorBuildsNormalsLengthAndBounds)
{
    const Polygon square = UnitSquare();
    // One unit normal per edge: a direction (x, y) gives (-y, x), so (1, 0) gives (0, 1). For a
    // counter-clockwise outline the normals point inwards.
    const std::vector<fpVector2> normals = {{0, 1}, {-1, 0}, {0, -1}, {1, 0}};
    EXPECT_EQ(square.GetNormals(), normals);
    EXPECT_FLOAT_EQ(square.GetStoredLength(), 4.0f);
    EXPECT_EQ(square.GetStoredBounds(), fpRect(0, 0, 1, 1));
    EXPECT_EQ(square.GetPosition(), fpVector2(0, 0));
    EXPECT_EQ(square.GetScale(), fpVector2(1, 1));
    EXPECT_EQ(square.GetAngle(), 0.0f);

    EXPECT_TRUE(Polygon(std::vector<fpVector2>()).GetNormals().empty());
    EXPECT_EQ(Polygon(std::vector<fpVector2>()).GetStoredBounds(), fpRect::Zero());
    // A single point has a place but no size, so the bounds keep its position with zero width and
    // height.
    EXPECT_EQ(Polygon({{3, 4}}).GetStoredBounds(), fpRect(3, 4, 0, 0));
    EXPECT_EQ(Polygon({{3, 4}}).GetStoredLength(), 0.0f);
    // A zero-length edge has a zero normal.
    EXPECT_EQ(Polygon({{1, 1}, {1, 1}, {2, 1}}).GetNormals()[0], fpVector2(0, 0));
}

TEST(Polygon, PlacementMovesScalesAndTurnsVertices)
{
    Polygon square = UnitSquare();
    square.SetPosition({10, 0});
    square.SetScale({2, 2});
    // Scaled and then moved: (1, 0) * 2 + (10, 0) = (12, 0).
    EXPECT_EQ(square.GetVertex(1), fpVector2(12, 0));
    // Placement does not touch the stored bounds; they still describe the original points.
    EXPECT_EQ(square.GetStoredBounds(), fpRect(0, 0, 1, 1));

    square.SetAngle(3.1415927f / 2.0f);
    // Scaling comes first, then the turn, then the move: (1, 0) becomes (2, 0), then (0, 2), then
    // (10, 2).
    ExpectNear(square.GetVertex(1), {10, 2});
    ExpectNear(square.GetNormal(0), {-1, 0}); // turned, not scaled
    // Bounds turned by the given angle once the polygon has an angle of its own.
    const fpRect turned = square.GetBounds(3.1415927f / 2.0f);
    // A quarter turn takes the unit square to x from -1 to 0. The position of 10 and the scale of
    // 2 play no part here.
    EXPECT_NEAR(turned.x, -1.0f, 1e-6f);
    EXPECT_NEAR(turned.w, 1.0f, 1e-6f);
}

TEST(Polygon, ContainsUsesTheEvenOddRule)
{
    Polygon square = UnitSquare();
    EXPECT_TRUE(square.Contains({0.5f, 0.5f}));
    EXPECT_FALSE(square.Contains({1.5f, 0.5f}));
    EXPECT_FALSE(square.Contains({0.0f, 0.5f})); // on the left edge
    EXPECT_FALSE(Polygon(std::vector<fpVector2>()).Contains({0, 0}));

    square.SetPosition({10, 10});
    // The query is in placed coordinates: this point is (0.5, 0.5) of the original square.
    EXPECT_TRUE(square.Contains({10.5f, 10.5f}));
    EXPECT_FALSE(square.Contains({0.5f, 0.5f}));
}

TEST(Polygon, ClosestPointAndNormal)
{
    const Polygon square = UnitSquare();
    // Values no query here can return, so outputs left unwritten would show.
    fpVector2 point(9, 9);
    fpVector2 normal(9, 9);
    square.GetClosestPointAndNormal({0.5f, -2.0f}, point, normal);
    EXPECT_EQ(point, fpVector2(0.5f, 0.0f));
    // The normal points into the square, away from the query point below it.
    EXPECT_EQ(normal, fpVector2(0, 1));
    square.GetClosestPointAndNormal({3.0f, 0.5f}, point, normal);
    EXPECT_EQ(point, fpVector2(1.0f, 0.5f));
    EXPECT_EQ(normal, fpVector2(-1, 0));
    // A point inside is moved to the outline as well: the right edge is nearest, 0.1 away.
    EXPECT_EQ(square.GetClosestPoint({0.9f, 0.5f}), fpVector2(1.0f, 0.5f));

    const Polygon dot({{4, 4}});
    // One point makes no edge, so the query point itself comes back with a zero normal.
    dot.GetClosestPointAndNormal({0, 0}, point, normal);
    EXPECT_EQ(point, fpVector2(0, 0));
    EXPECT_EQ(normal, fpVector2(0, 0));
    EXPECT_EQ(dot.GetClosestPoint({7, 8}), fpVector2(7, 8));
}

TEST(Polygon, RaycastReportsNearestCrossingOrTheStartInside)
{
    const Polygon square = UnitSquare();
    fpVector2 point;
    fpVector2 normal;
    // The segment crosses both the bottom and the top edge; the crossing nearer to its start is
    // reported, so the reversed segment below hits the top.
    ASSERT_TRUE(square.Raycast(Segment({0.5f, -1.0f}, {0.5f, 2.0f}), point, normal));
    EXPECT_EQ(point, fpVector2(0.5f, 0.0f));
    EXPECT_EQ(normal, fpVector2(0, 1));
    ASSERT_TRUE(square.Raycast(Segment({0.5f, 2.0f}, {0.5f, -1.0f}), point, normal));
    EXPECT_EQ(point, fpVector2(0.5f, 1.0f));
    EXPECT_EQ(normal, fpVector2(0, -1));

    // Starting inside: the start itself and the normal of the nearest edge.
    ASSERT_TRUE(square.Raycast(Segment({0.5f, 0.2f}, {0.5f, 5.0f}), point, normal));
    EXPECT_EQ(point, fpVector2(0.5f, 0.2f));
    // The bottom edge is 0.2 away and the sides 0.5, so the bottom edge supplies the normal.
    EXPECT_EQ(normal, fpVector2(0, 1));

    point = {9, 9};
    // A miss still writes both outputs, replacing the old values with zero.
    EXPECT_FALSE(square.Raycast(Segment({2, 2}, {3, 3}), point, normal));
    EXPECT_EQ(point, fpVector2(0, 0));
    EXPECT_EQ(normal, fpVector2(0, 0));

    Segment edge;
    ASSERT_TRUE(square.FindNearestEdgeHit(Segment({2.0f, 0.5f}, {-1.0f, 0.5f}), edge));
    // The segment runs from x = 2 to x = -1 and meets the right edge before the left one. The edge
    // comes back in the outline's own direction.
    EXPECT_EQ(edge, Segment({1, 0}, {1, 1}));
    EXPECT_FALSE(square.FindNearestEdgeHit(Segment({2, 2}, {3, 3}), edge));
}

TEST(Polygon, EdgesAndRectangles)
{
    const Polygon square = UnitSquare();
    std::vector<Segment> edges;
    std::vector<fpVector2> normals;
    ASSERT_TRUE(square.GetEdges(edges, normals));
    ASSERT_EQ(edges.size(), 4u);
    EXPECT_EQ(edges[2], Segment({1, 1}, {0, 1}));
    // Edges and normals share one index: the third edge is the top one, and its normal points down
    // into the square.
    EXPECT_EQ(normals[2], fpVector2(0, -1));
    EXPECT_FALSE(Polygon({{1, 1}}).GetEdges(edges, normals));

    EXPECT_TRUE(square.ContainsRect({0.25f, 0.25f, 0.5f, 0.5f}));
    // Intersecting means that the outlines cross, so a rectangle wholly inside is contained but
    // does not intersect.
    EXPECT_FALSE(square.IntersectsRect({0.25f, 0.25f, 0.5f, 0.5f}));
    EXPECT_TRUE(square.IntersectsRect({0.5f, 0.5f, 1.0f, 1.0f}));
    EXPECT_FALSE(square.ContainsRect({0.5f, 0.5f, 1.0f, 1.0f}));
    EXPECT_FALSE(square.ContainsRect({3.0f, 3.0f, 1.0f, 1.0f}));

    EXPECT_TRUE(RectContainsPolygon({0, 0, 2, 2}, square));
    EXPECT_FALSE(RectContainsPolygon({0, 0, 1, 1}, square)); // the right end is exclusive
    // With no vertices, none can lie outside, so even an empty rectangle contains an empty
    // polygon.
    EXPECT_TRUE(RectContainsPolygon({0, 0, 0, 0}, Polygon(std::vector<fpVector2>())));
}

TEST(Polygon, PointAndNormalAtDistanceWrapAroundTheOutline)
{
    const Polygon square = UnitSquare();
    struct Case
    {
        float s;
        fpVector2 point;
        fpVector2 normal;
    };
    // Distances are taken modulo the length of 4, so 8.25 becomes 0.25. These normals point
    // outwards: the bottom edge gives (0, -1), while GetNormals holds (0, 1) for it.
    const Case cases[] = {
        {0.5f, {0.5f, 0.0f}, {0, -1}},   {1.5f, {1.0f, 0.5f}, {1, 0}}, {-0.5f, {0.0f, 0.5f}, {-1, 0}}, // wraps to 3.5
        {4.0f, {0.0f, 0.0f}, {0, -1}},                                                                 // wraps to 0
        {8.25f, {0.25f, 0.0f}, {0, -1}},
    };
    for (const Case& c : cases) {
        ExpectNear(square.GetPointAtDistance(c.s), c.point);
        ExpectNear(square.GetNormalAtDistance(c.s), c.normal);
    }
    // An outline without length answers its start rather than NaN.
    const Polygon dot({{2, 3}, {2, 3}});
    EXPECT_EQ(dot.GetPointAtDistance(5.0f), fpVector2(2, 3));
    // Without points there is no start to answer with, and the result is the origin.
    EXPECT_EQ(Polygon(std::vector<fpVector2>()).GetPointAtDistance(1.0f), fpVector2(0, 0));
}

TEST(Polygon, ArchiveRecordRoundTrips)
{
    Polygon square = UnitSquare();
    square.SetPosition({1.5f, -2.0f});
    square.SetScale({2.0f, 3.0f});
    square.SetAngle(0.25f);

    OutputArchive out(16);
    square.Write(out);
    const Bytes bytes = test::WrittenBytes(out);
    // version, position, scale, angle, 1 + 5 x 8, 1 + 4 x 8, length, bounds
    ASSERT_EQ(bytes.size(), 1u + 8 + 8 + 4 + 41 + 33 + 4 + 16);
    EXPECT_EQ(bytes[0], 0);
    // The point count follows version, position, scale and angle: 1 + 8 + 8 + 4 = 21. It takes one
    // byte here.
    EXPECT_EQ(bytes[21], 5);

    InputArchive in = test::ArchiveOver(bytes);
    Polygon copy;
    copy.Read(in);
    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_EQ(copy.GetPosition(), square.GetPosition());
    EXPECT_EQ(copy.GetScale(), square.GetScale());
    EXPECT_EQ(copy.GetAngle(), square.GetAngle());
    EXPECT_EQ(copy.GetPoints(), square.GetPoints());
    EXPECT_EQ(copy.GetNormals(), square.GetNormals());
    // The length is saved as stored, so it is still 4 in spite of the scale of 2 by 3.
    EXPECT_EQ(copy.GetStoredLength(), 4.0f);
    EXPECT_EQ(copy.GetStoredBounds(), square.GetStoredBounds());
}

TEST(Polygon, DamagedRecordsRaiseCorruptData)
{
    OutputArchive out(16);
    UnitSquare().Write(out);
    const Bytes good = test::WrittenBytes(out);
    const auto read = [](InputArchive& in) {
        Polygon p;
        p.Read(in);
    };

    Bytes version = good;
    version[0] = 1;
    EXPECT_EQ(test::CorruptDataText(version, read), "Invalid version");
    // The cuts fall before the version, inside the position, before the point count, among the
    // points and one byte short of the end.
    for (size_t cut : {size_t{0}, size_t{5}, size_t{21}, size_t{30}, good.size() - 1}) {
        EXPECT_EQ(test::CorruptDataText(Bytes(good.begin(), good.begin() + cut), read), "Unexpected end of stream")
            << cut;
    }
    // A point count far beyond the bytes left fails before anything is sized for it.
    Bytes huge(good.begin(), good.begin() + 21);
    // The record was cut just before the count, so this puts a new count in its place with no
    // points after it.
    huge.insert(huge.end(), {0xFF, 0xFF, 0xFF, 0xFF, 0x0F});
    EXPECT_EQ(test::CorruptDataText(huge, read), "Unexpected end of stream");
}

TEST(Polygon, FewerNormalsThanEdgesReadAsZero)
{
    // A record whose normals do not match its points must not be read past.
    Bytes bytes = {0};
    test::AppendRaw(bytes, fpVector2(0, 0));
    test::AppendRaw(bytes, fpVector2(1, 1));
    test::AppendRaw(bytes, 0.0f);
    // Three points make two edges, and this record brings a normal for neither.
    bytes.push_back(3);
    for (const fpVector2 p : {fpVector2(0, 0), fpVector2(4, 0), fpVector2(4, 4)}) {
        test::AppendRaw(bytes, p);
    }
    bytes.push_back(0); // no normals
    // The stored length matches the two edges, 4 + 4; the missing normals are the one mismatch.
    test::AppendRaw(bytes, 8.0f);
    test::AppendRaw(bytes, fpRect(0, 0, 4, 4));

    InputArchive in = test::ArchiveOver(bytes);
    Polygon polygon;
    polygon.Read(in);
    fpVector2 point;
    fpVector2 normal(9, 9);
    polygon.GetClosestPointAndNormal({5, 2}, point, normal);
    // The nearest edge is the second, from (4, 0) to (4, 4). The point comes from the edge itself,
    // while its missing normal reads as zero.
    EXPECT_EQ(point, fpVector2(4, 2));
    EXPECT_EQ(normal, fpVector2(0, 0));
}

// ---- Triangulation ---------------------------------------------------------

float TriangleArea(const Polygon::Triangle& t)
{
    // Half the cross product of the two sides that leave the first corner. It is positive for a
    // counter-clockwise triangle, and the callers rely on that sign.
    return ((t[1].x - t[0].x) * (t[2].y - t[0].y) - (t[1].y - t[0].y) * (t[2].x - t[0].x)) / 2.0f;
}

// The triangles of one outline and the sum of their signed areas, to be compared with the area of
// the outline.
struct Triangulated
{
    std::vector<Polygon::Triangle> triangles;
    float area = 0.0f;
};

Triangulated TriangulateClosed(std::vector<fpVector2> outline)
{
    // Triangulate drops the last point as a repeat of the first, so an outline listed without the
    // repeat would lose a real corner. The check is needed because front() on an empty vector is
    // undefined.
    if (!outline.empty()) {
        outline.push_back(outline.front());
    }
    Triangulated result;
    Polygon(outline).Triangulate(result.triangles);
    for (const Polygon::Triangle& t : result.triangles) {
        // Checked for each triangle because a negative one could cancel a surplus in the sum and
        // hide both errors.
        EXPECT_GT(TriangleArea(t), 0.0f) << "every triangle is counter-clockwise";
        result.area += TriangleArea(t);
    }
    return result;
}

TEST(PolygonTriangulate, CoversConvexAndConcaveOutlines)
{
    struct Case
    {
        const char* name;
        std::vector<fpVector2> outline;
        size_t triangles; // 0: not checked (corners that turn flat on the way are dropped)
        float area;
    };
    // An outline of n corners gives n - 2 triangles when none turn flat: 4 gives 2, 6 gives 4 and
    // the star's 10 give 8. The comb's area is 5 * 3 less two notches of 1 * 2, which is 11. The
    // clockwise square must give the same result as the other one.
    const Case cases[] = {
        {"square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 2, 1.0f},
        {"square clockwise", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, 2, 1.0f},
        {"hexagon", {{2, 0}, {1, 1.7f}, {-1, 1.7f}, {-2, 0}, {-1, -1.7f}, {1, -1.7f}}, 4, 10.2f},
        {"L shape", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, 4, 3.0f},
        {"comb",
         {{0, 0}, {5, 0}, {5, 3}, {4, 3}, {4, 1}, {3, 1}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}},
         0,
         11.0f},
        {"star",
         {{0, 3}, {1, 1}, {3, 1}, {1.5f, -0.5f}, {2, -3}, {0, -1.5f}, {-2, -3}, {-1.5f, -0.5f}, {-3, 1}, {-1, 1}},
         8,
         0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Triangulated result = TriangulateClosed(c.outline);
        if (c.triangles != 0) {
            EXPECT_EQ(result.triangles.size(), c.triangles);
        }
        // An area of 0 in the table means that it is worked out from the outline. The star is
        // listed clockwise, so its signed area is negative and needs fabs.
        const float expectedArea = c.area != 0.0f ? c.area : std::fabs(PolygonSignedArea(c.outline));
        EXPECT_NEAR(result.area, expectedArea, 1e-4f);
        // Every triangle lies inside the outline: its centroid is inside.
        for (const Polygon::Triangle& t : result.triangles) {
            const fpVector2 centroid = (t[0] + t[1] + t[2]) / 3.0f;
            // Catches a triangle that spans a notch, which the total area alone might not show.
            // PointInPolygon closes the outline itself, so the unclosed list will do.
            EXPECT_TRUE(PointInPolygon(c.outline, centroid)) << centroid.x << "," << centroid.y;
        }
    }
}

TEST(PolygonTriangulate, DegenerateOutlinesGiveWhatHasArea)
{
    // Fewer than three distinct points, or no area: nothing.
    EXPECT_TRUE(TriangulateClosed({}).triangles.empty());
    EXPECT_TRUE(TriangulateClosed({{0, 0}, {1, 0}}).triangles.empty());
    EXPECT_TRUE(TriangulateClosed({{0, 0}, {1, 0}, {2, 0}, {3, 0}}).triangles.empty());
    EXPECT_TRUE(TriangulateClosed({{1, 1}, {1, 1}, {1, 1}}).triangles.empty());

    // Repeated points and collinear points along an edge keep the area whole.
    const Triangulated repeated = TriangulateClosed({{0, 0}, {0, 0}, {2, 0}, {2, 2}, {2, 2}, {0, 2}});
    // The doubled corners add zero-length edges to a 2 by 2 square, whose area stays 4.
    EXPECT_NEAR(repeated.area, 4.0f, 1e-5f);
    // The extra points lie in the middle of the bottom and top edges of the same 2 by 2 square.
    const Triangulated collinear = TriangulateClosed({{0, 0}, {1, 0}, {2, 0}, {2, 2}, {1, 2}, {0, 2}});
    EXPECT_NEAR(collinear.area, 4.0f, 1e-5f);

    // A zero-width spike adds nothing.
    const Triangulated spike = TriangulateClosed({{0, 0}, {2, 0}, {2, 2}, {1, 2}, {1, 4}, {1, 2}, {0, 2}});
    EXPECT_NEAR(spike.area, 4.0f, 1e-5f);

    // A self-crossing outline ends without hanging; what it gives has area.
    const Triangulated bowtie = TriangulateClosed({{0, 0}, {2, 2}, {2, 0}, {0, 2}});
    // Four corners allow at most 4 - 2 = 2 triangles. The two halves of the outline wind in
    // opposite ways and its signed area is 0, so it gives no total to compare with.
    EXPECT_LE(bowtie.triangles.size(), 2u);
}

TEST(PolygonTriangulate, FlatFormHoldsThreePointsPerTriangleAndDropsTheLastPoint)
{
    // The last point is dropped as the repeat of the first, whatever it is.
    const Polygon polygon({{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}});
    // Starts with a point that is not on the outline, to tell appending from replacing.
    std::vector<fpVector2> points = {{9, 9}};
    polygon.Triangulate(points);
    // The starting point plus two triangles of three points each.
    ASSERT_EQ(points.size(), 1u + 6u);
    EXPECT_EQ(points[0], fpVector2(9, 9)); // appended, not replaced
    for (size_t i = 1; i < points.size(); ++i) {
        const auto& outline = polygon.GetPoints();
        // Triangulation makes no new points, so each corner must equal a point of the outline
        // exactly.
        EXPECT_NE(std::find(outline.begin(), outline.end(), points[i]), outline.end());
    }
}

} // namespace
} // namespace zov
