/*
 * Checks a path made of frames, each with a param, a length along the path, a position and a
 * rotation. Most tests share one straight path, built midway between two parallel rails, where the
 * length travelled equals x and results can be read off directly. It is asked for frames by
 * length, for the point nearest to a point or plane, and for plane crossings. The last test moves
 * and turns the frames with matrices.
 */
#include "FramePath.h"

#include "Matrix4.h"
#include "Plane.h"
#include "Spline3.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zov {
namespace {

void ExpectNear(const fpVector3& actual, const fpVector3& expected, float eps = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

// Compares component by component, so q and -q fail to match although they stand for the same
// rotation; the sign has to agree too.
void ExpectNear(const Quaternion& actual, const Quaternion& expected, float eps = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
    EXPECT_NEAR(actual.w, expected.w, eps);
}

// Four control points one unit apart on a line parallel to x, so the rail is straight and 3 long.
Spline3 Rail(float z)
{
    Spline3 rail;
    rail.SetType(SplineType::CatmullRom);
    rail.SetControlPoints({{0, 0, z}, {1, 0, z}, {2, 0, z}, {3, 0, z}});
    rail.Resample(false);
    return rail;
}

// Two parallel rails along x, at z = 1 and z = -1: the frames run along the x axis.
FramePath RailPath()
{
    FramePath path;
    path.BuildFromRails(Rail(1.0f), Rail(-1.0f));
    return path;
}

// The quaternion of the basis with rows (0, 0, 1), (0, 1, 0), (-1, 0, 0).
Quaternion RailRotation()
{
    // Row 1 is already (0, 1, 0) in the identity; only the four cells below differ.
    Matrix4 m = Matrix4::Identity();
    m.At(0, 0) = 0.0f;
    m.At(0, 2) = 1.0f;
    m.At(2, 0) = -1.0f;
    m.At(2, 2) = 0.0f;
    return Quaternion::FromRotation(m);
}

TEST(FramePath, BuildBetweenMakesTwoFrames)
{
    FramePath path;
    path.BuildBetween({1, 2, 3}, {1, 2, 7});
    ASSERT_EQ(path.GetFrameCount(), 2u);
    const FrameSample& a = path.GetFrames()[0];
    const FrameSample& b = path.GetFrames()[1];
    EXPECT_EQ(a.param, 0.0f);
    EXPECT_EQ(a.length, 0.0f);
    EXPECT_EQ(a.position, fpVector3(1, 2, 3));
    EXPECT_EQ(b.param, 1.0f);
    EXPECT_FLOAT_EQ(b.length, 4.0f);
    EXPECT_EQ(b.position, fpVector3(1, 2, 7));
    // A straight piece has a single direction, so both ends share one rotation.
    EXPECT_EQ(a.rotation, b.rotation);

    // Built again, the old frames are gone.
    path.BuildBetween({0, 0, 0}, {3, 0, 0});
    ASSERT_EQ(path.GetFrameCount(), 2u);
    EXPECT_FLOAT_EQ(path.GetFrames()[1].length, 3.0f);
}

TEST(FramePath, RailsGiveMidpointFramesAlongThePath)
{
    const FramePath path = RailPath();
    ASSERT_GE(path.GetFrameCount(), 4u);
    const Quaternion expected = RailRotation();
    // Starts below zero so that the first frame, at length 0, passes the strict comparison.
    float previous = -1.0f;
    for (const FrameSample& frame : path.GetFrames()) {
        EXPECT_NEAR(frame.position.z, 0.0f, 1e-5f);
        EXPECT_NEAR(frame.position.y, 0.0f, 1e-5f);
        // The path starts at x = 0 and runs straight along x, so length and x must agree.
        EXPECT_NEAR(frame.length, frame.position.x, 1e-4f);
        EXPECT_GT(frame.length, previous);
        previous = frame.length;
        ExpectNear(frame.rotation, expected);
    }
    EXPECT_EQ(path.GetFrames().front().length, 0.0f);
    EXPECT_NEAR(path.GetFrames().back().length, 3.0f, 1e-4f);
}

TEST(FramePath, FrameAtLengthInterpolates)
{
    const FramePath path = RailPath();
    const FrameSample middle = path.FrameAtLength(1.25f);
    // On a straight path, interpolation gives x = 1.25 wherever the neighbouring frames happen to
    // lie.
    ExpectNear(middle.position, {1.25f, 0, 0});
    ExpectNear(middle.rotation, RailRotation());

    // Lengths outside the path are held to its ends, 0 and 3.
    ExpectNear(path.FrameAtLength(-5.0f).position, {0, 0, 0});
    ExpectNear(path.FrameAtLength(50.0f).position, {3, 0, 0});

    // A path without frames answers with the identity rotation at the origin.
    const FrameSample none = FramePath().FrameAtLength(1.0f);
    EXPECT_EQ(none.rotation, Quaternion(0, 0, 0, 1));
    EXPECT_EQ(none.position, fpVector3(0, 0, 0));
}

// For unit quaternions this is the cosine of half the angle between the two rotations; of a
// quaternion with itself it is the squared length, 1.
float Dot(const Quaternion& a, const Quaternion& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

TEST(FramePath, RotationsInterpolateSphericallyBetweenFrames)
{
    // Curved rails turn the frames along the way.
    Spline3 upper;
    Spline3 lower;
    // Both rails follow the same curve at opposite z, so the midpoints bend in the plane z = 0.
    for (Spline3* rail : {&upper, &lower}) {
        const float z = rail == &upper ? 1.0f : -1.0f;
        rail->SetType(SplineType::CatmullRom);
        rail->SetControlPoints({{0, 0, z}, {2, 1, z}, {3, 3, z}, {3, 5, z}});
        rail->Resample(false, 0.05f);
    }
    FramePath path;
    path.BuildFromRails(upper, lower);
    ASSERT_GE(path.GetFrameCount(), 4u);
    const FrameSample& a = path.GetFrames()[1];
    const FrameSample& b = path.GetFrames()[2];
    // The two frames must differ in rotation, or the half-way checks would pass without any
    // interpolation taking place.
    ASSERT_GT(std::fabs(Dot(a.rotation, a.rotation) - Dot(a.rotation, b.rotation)), 1e-6f);

    // Half-way, the result is equally close to both ends and keeps unit length.
    const FrameSample half = path.FrameAtLength((a.length + b.length) / 2.0f);
    EXPECT_NEAR(Dot(half.rotation, a.rotation), Dot(half.rotation, b.rotation), 1e-5f);
    EXPECT_NEAR(Dot(half.rotation, half.rotation), 1.0f, 1e-4f);
    ExpectNear(half.position, (a.position + b.position) * 0.5f);
    // At a frame's own length, that frame.
    ExpectNear(path.FrameAtLength(a.length).rotation, a.rotation);
}

TEST(FramePath, ChordQueries)
{
    const FramePath path = RailPath();
    fpVector3 point;
    float length = -1.0f;
    ASSERT_TRUE(path.ClosestPoint({1.5f, 4.0f, 0.0f}, point, length));
    ExpectNear(point, {1.5f, 0, 0});
    EXPECT_NEAR(length, 1.5f, 1e-4f);

    // A point p is on the plane when normal . p + d = 0, here x - 2.25 = 0, so the offset is the
    // position with its sign turned.
    const Plane across({1, 0, 0}, -2.25f); // x = 2.25
    ASSERT_TRUE(path.ClosestToPlane(across, point, length));
    ExpectNear(point, {2.25f, 0, 0});
    EXPECT_NEAR(length, 2.25f, 1e-4f);
    ASSERT_TRUE(path.CrossingNearest(across, {0, 0, 0}, point, length));
    ExpectNear(point, {2.25f, 0, 0});

    const Plane beside({0, 0, 1}, -5.0f); // z = 5, never crossed
    // The path runs parallel to this plane, so there is no crossing, while ClosestToPlane still
    // finds a point. Every point is equally far from the plane, so only z can be checked.
    EXPECT_FALSE(path.CrossingNearest(beside, {0, 0, 0}, point, length));
    ASSERT_TRUE(path.ClosestToPlane(beside, point, length));
    EXPECT_NEAR(point.z, 0.0f, 1e-5f);
    EXPECT_FALSE(FramePath().ClosestPoint({0, 0, 0}, point, length));
}

TEST(FramePath, TransformMovesAndTurnsFrames)
{
    FramePath path = RailPath();
    const size_t count = path.GetFrameCount();
    const Quaternion before = path.GetFrames()[1].rotation;

    Matrix4 shift = Matrix4::Identity();
    // Element 12 is the translation along x.
    shift.m[12] = 5.0f;
    path.Transform(shift);
    ASSERT_EQ(path.GetFrameCount(), count);
    EXPECT_NEAR(path.GetFrames()[0].position.x, 5.0f, 1e-5f);
    ExpectNear(path.GetFrames()[1].rotation, before); // no rotation part

    // Half a turn about z: r = (0, 0, 1, 0), so r q = (-qy, qx, qw, -qz).
    Matrix4 turn = Matrix4::Identity();
    turn.At(0, 0) = -1.0f;
    turn.At(1, 1) = -1.0f;
    // Acts on the frames already shifted: x = 5 turns to -5, while the rotation is still the one
    // saved in before, since the shift did not turn it.
    path.Transform(turn);
    EXPECT_NEAR(path.GetFrames()[0].position.x, -5.0f, 1e-5f);
    ExpectNear(path.GetFrames()[1].rotation, Quaternion(-before.y, before.x, before.w, -before.z));
}

} // namespace
} // namespace zov
