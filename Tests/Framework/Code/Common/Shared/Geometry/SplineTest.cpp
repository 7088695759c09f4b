/*
 * Checks the 2D and 3D spline classes end to end: control points go in, Resample derives work
 * points and a table of samples from them, and the lookups by length, param, nearest point or
 * plane are then compared with values worked out by hand. Most tests therefore set the type and
 * the points, resample, and only then query. Later tests cover transforms and the byte layout of
 * the saved form, including how truncated or altered records are refused. Straight, evenly spaced
 * points are used often because their length and param can be computed exactly.
 */
#include "Spline2.h"
#include "Spline3.h"

#include "ArchiveBytes.h"
#include "Matrix4.h"
#include "Plane.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace zov {
namespace {

using test::Bytes;

void ExpectNearSpline(const fpVector2& actual, const fpVector2& expected, float eps = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
}

// Lengths may repeat between neighbours, but params must strictly grow. Starting at index 1 makes
// an empty or single-sample table pass, so callers that need more samples assert the count
// themselves.
void ExpectSamplesOrdered(const std::vector<SplineSample2>& samples)
{
    for (size_t i = 1; i < samples.size(); ++i) {
        EXPECT_GE(samples[i].length, samples[i - 1].length) << i;
        EXPECT_GT(samples[i].param, samples[i - 1].param) << i;
    }
}

// Leaves the spline without samples. The caller resamples, since the closed flag and the tolerance
// differ from test to test.
Spline2 MakeSpline(SplineType type, std::vector<fpVector2> points)
{
    Spline2 spline;
    spline.SetType(type);
    spline.SetControlPoints(std::move(points));
    return spline;
}

TEST(Spline, OpenCatmullRomAddsMirrorPointsAndNormalisesParams)
{
    Spline2 spline = MakeSpline(SplineType::CatmullRom, {{0, 0}, {1, 1}, {2, 0}});
    spline.Resample(false);

    // The added end points reflect the second point through the first and the last but one through
    // the last: 2*(0,0) - (1,1) = (-1,-1) and 2*(2,0) - (1,1) = (3,-1).
    const std::vector<fpVector2> work = {{-1, -1}, {0, 0}, {1, 1}, {2, 0}, {3, -1}};
    EXPECT_EQ(spline.GetWorkPoints(), work);
    const auto& samples = spline.GetSamples();
    ASSERT_GE(samples.size(), 3u);
    EXPECT_EQ(samples.front().param, 0.0f);
    EXPECT_EQ(samples.front().length, 0.0f);
    EXPECT_FLOAT_EQ(samples.back().param, 1.0f);
    ExpectSamplesOrdered(samples);

    // Catmull-Rom passes through the control points, the middle one at param 1/2.
    ExpectNearSpline(spline.GetSamplePoint(0), {0, 0});
    ExpectNearSpline(spline.GetSamplePoint(samples.size() - 1), {2, 0});
    bool sawMiddle = false;
    for (const SplineSample2& s : samples) {
        // The exact comparison is deliberate: a sample has to fall precisely on the joint between
        // the two segments, at 1/2 after params are divided by the segment count.
        if (s.param == 0.5f) {
            sawMiddle = true;
            ExpectNearSpline({s.x, s.y}, {1, 1});
        }
    }
    EXPECT_TRUE(sawMiddle);
    // The sampled length is at least the control polygon's chord and close to the arc.
    EXPECT_GT(spline.GetLength(), 2.0f * std::sqrt(2.0f) - 0.01f);
    EXPECT_LT(spline.GetLength(), 3.5f);
}

// PointAtParam counts in segments, unlike the params stored in Catmull-Rom samples, which run from
// 0 to 1. Here 1.0 is the joint at (1,1), while the sample at the same spot holds 0.5.
TEST(Spline, PointAtParamWalksWholeSegments)
{
    Spline2 spline = MakeSpline(SplineType::CatmullRom, {{0, 0}, {1, 1}, {2, 0}});
    spline.Resample(false);
    ExpectNearSpline(spline.PointAtParam(0.0f), {0, 0});
    ExpectNearSpline(spline.PointAtParam(1.0f), {1, 1});
    EXPECT_EQ(spline.PointAtParam(2.0f), fpVector2(3, -1)); // past the last segment: the mirror point
    EXPECT_EQ(spline.PointAtParam(7.5f), fpVector2(3, -1));
    EXPECT_EQ(spline.PointAtParam(-0.1f), fpVector2(-1, -1)); // before the start: the first work point
    // NaN and 1e30 have no valid segment index, and converting either to an integer would be
    // undefined in C++, so both must end at the last work point like any param past the end.
    EXPECT_EQ(spline.PointAtParam(std::nanf("")), fpVector2(3, -1));
    EXPECT_EQ(spline.PointAtParam(1e30f), fpVector2(3, -1));
}

TEST(Spline, StraightLineLooksUpByLength)
{
    // Even spacing on a line gives constant speed along the curve, so param is proportional to
    // length: 3 of 6 units is param 0.5.
    Spline2 spline = MakeSpline(SplineType::CatmullRom, {{0, 0}, {2, 0}, {4, 0}, {6, 0}});
    spline.Resample(false);
    EXPECT_NEAR(spline.GetLength(), 6.0f, 1e-4f);
    ExpectNearSpline(spline.PointAtLength(1.5f), {1.5f, 0});
    ExpectNearSpline(spline.PointAtLength(-1.0f), {0, 0});
    ExpectNearSpline(spline.PointAtLength(10.0f), {6, 0});
    ExpectNearSpline(spline.TangentAtLength(3.0f), {1, 0});
    ExpectNearSpline(spline.TangentAtLength(0.0f), {1, 0});
    ExpectNearSpline(spline.TangentAtLength(6.0f), {1, 0});
    EXPECT_NEAR(spline.ParamAtLength(3.0f), 0.5f, 1e-4f);
    EXPECT_EQ(spline.ParamAtLength(0.0f), 0.0f);
    EXPECT_EQ(spline.ParamAtLength(99.0f), 1.0f);

    fpVector2 point;
    float length = -1.0f;
    ASSERT_TRUE(spline.ClosestPoint({2.5f, 3.0f}, point, length));
    ExpectNearSpline(point, {2.5f, 0});
    EXPECT_NEAR(length, 2.5f, 1e-4f);
    ExpectNearSpline(spline.ClosestPoint({-4.0f, 1.0f}), {0, 0});

    float sampleLength = -1.0f;
    fpVector2 samplePoint;
    // The sample nearest to (6,1) over the whole curve is the end at x = 6. The param limit of 0.5
    // rules it out, which leaves x at 3 or less.
    ASSERT_TRUE(spline.NearestSample({6.0f, 1.0f}, 0.0f, 0.5f, sampleLength, samplePoint));
    EXPECT_LE(samplePoint.x, 3.0f + 1e-4f); // only samples up to param 0.5 take part
    // Sample params stop at 1, so the range 2 to 3 holds no sample and the search reports failure.
    EXPECT_FALSE(spline.NearestSample({0, 0}, 2.0f, 3.0f, sampleLength, samplePoint));

    // Rescales the stored lengths to a total of 1 while the points stay put. A lookup at 0.25 now
    // means 0.25 * 6 = 1.5 units along the line.
    spline.NormalizeLengths();
    EXPECT_FLOAT_EQ(spline.GetLength(), 1.0f);
    ExpectNearSpline(spline.PointAtLength(0.25f), {1.5f, 0});
}

TEST(Spline, BezierWalksInFixedStepsWithSegmentParams)
{
    // A cubic close to a quarter circle of radius 1.
    const float k = 0.5522847f;
    // At the halfway param both coordinates are (4 + 3k) / 8 = 0.7071, which is a radius of 1. The
    // samples can therefore be checked against the circle and the length against pi / 2.
    Spline2 spline = MakeSpline(SplineType::Bezier, {{1, 0}, {1, k}, {k, 1}, {0, 1}});
    spline.Resample(false, 0.001f);
    EXPECT_EQ(spline.GetWorkPoints(), spline.GetControlPoints());
    const auto& samples = spline.GetSamples();
    ASSERT_GT(samples.size(), 4u);
    EXPECT_EQ(samples.back().param, 1.0f);
    EXPECT_EQ(spline.GetSamplePoint(samples.size() - 1), fpVector2(0, 1));
    ExpectSamplesOrdered(samples);
    EXPECT_NEAR(spline.GetLength(), 3.1415927f / 2.0f, 0.01f);
    for (size_t i = 0; i < samples.size(); ++i) {
        EXPECT_NEAR(spline.GetSamplePoint(i).Length(), 1.0f, 0.001f);
    }

    // Two segments share their middle point; params run to the segment count.
    Spline2 twice = MakeSpline(SplineType::Bezier, {{0, 0}, {1, 1}, {2, 1}, {3, 0}, {4, -1}, {5, -1}, {6, 0}});
    twice.Resample(false);
    EXPECT_FLOAT_EQ(twice.GetSamples().back().param, 2.0f);
    EXPECT_EQ(twice.GetSamplePoint(twice.GetSampleCount() - 1), fpVector2(6, 0));
}

TEST(Spline, TooFewPointsKeepOrGiveSingleSamples)
{
    Spline2 spline = MakeSpline(SplineType::CatmullRom, {{0, 0}, {4, 0}});
    spline.Resample(false);
    const size_t before = spline.GetSampleCount();
    ASSERT_GT(before, 1u);
    spline.SetControlPoints({{9, 9}});
    spline.Resample(false); // fewer than 2 control points: the old samples stay
    EXPECT_EQ(spline.GetSampleCount(), before);

    // An open Bezier of two points has no whole segment: one sample.
    Spline2 single = MakeSpline(SplineType::Bezier, {{1, 2}, {5, 2}});
    single.Resample(false);
    ASSERT_EQ(single.GetSampleCount(), 1u);
    // With one sample every length resolves to that sample, and there is no chord to take a
    // direction from, so the tangent is zero.
    EXPECT_EQ(single.PointAtLength(3.0f), fpVector2(1, 2));
    EXPECT_EQ(single.ParamAtLength(3.0f), 0.0f);
    EXPECT_EQ(single.TangentAtLength(3.0f), fpVector2(0, 0));
    fpVector2 point;
    float length = 0.0f;
    // The overload that reports a length needs a chord between two samples and returns false here.
    // The other overload falls back to the lone sample, or to the query point itself when there
    // are no samples.
    EXPECT_FALSE(single.ClosestPoint({0, 0}, point, length));
    EXPECT_EQ(single.ClosestPoint({0, 0}), fpVector2(1, 2));

    Spline2 empty;
    EXPECT_EQ(empty.GetLength(), 0.0f);
    EXPECT_EQ(empty.PointAtLength(1.0f), fpVector2(0, 0));
    EXPECT_EQ(empty.ParamAtLength(1.0f), 0.0f);
    EXPECT_EQ(empty.PointAtParam(1.0f), fpVector2(0, 0));
    EXPECT_EQ(empty.ClosestPoint({3, 4}), fpVector2(3, 4));
}

TEST(Spline, ClosedSplineWrapsAround)
{
    // A closed spline gets no mirror points; its segments wrap round the control points instead. A
    // B-spline does not generally pass through its control points, so the two ends are compared
    // with each other.
    Spline2 loop = MakeSpline(SplineType::BSpline, {{0, 0}, {4, 0}, {4, 4}, {0, 4}});
    loop.Resample(true);
    EXPECT_EQ(loop.GetWorkPoints(), loop.GetControlPoints());
    const auto& samples = loop.GetSamples();
    // Four segments; the curve ends where it began.
    ExpectNearSpline(loop.GetSamplePoint(0), loop.GetSamplePoint(samples.size() - 1));
    EXPECT_FLOAT_EQ(samples.back().param, 1.0f);
    ExpectSamplesOrdered(samples);
}

TEST(Spline, OddTolerancesStillFinish)
{
    // None of these tolerances can serve as a normal stopping test: an error is never below zero,
    // and comparisons with NaN are false. The upper bound, 3 * 65537 + 1 = 196612, shows that
    // subdivision is capped per segment.
    for (const float tolerance : {0.0f, -1.0f, std::nanf("")}) {
        Spline2 spline = MakeSpline(SplineType::CatmullRom, {{0, 0}, {1, 3}, {2, -3}, {3, 0}});
        spline.Resample(false, tolerance);
        EXPECT_GE(spline.GetSampleCount(), 4u);
        EXPECT_LT(spline.GetSampleCount(), 3u * 65537u + 1u);
    }
}

TEST(Spline, SetTypeKeepsBasisAndStepForUnknownValues)
{
    Spline2 spline;
    EXPECT_EQ(spline.GetType(), SplineType::Bezier);
    // The unknown value is stored as given, but the basis and step remain those of the default
    // Bezier.
    spline.SetType(static_cast<SplineType>(9));
    EXPECT_EQ(static_cast<int>(spline.GetType()), 9);
    spline.SetControlPoints({{0, 0}, {1, 0}, {2, 3}, {3, 0}});
    spline.Resample(false);
    // Not Bezier, so the open form with mirror points; evaluated with the kept basis.
    ASSERT_EQ(spline.GetWorkPoints().size(), 6u);
    // Bezier weights at one half are 1/8, 3/8, 3/8 and 1/8, applied to the first four work points
    // starting with the mirror point (-1,0). The term for (0,0) is left out as it adds nothing.
    // The result is (0.5, 0.375).
    const fpVector2 bezierHalf = fpVector2(-1, 0) * 0.125f + fpVector2(1, 0) * 0.375f + fpVector2(2, 3) * 0.125f;
    ExpectNearSpline(spline.PointAtParam(0.5f), bezierHalf);
    // The kept step of 3: segment 1 would need work points 3 to 6.
    EXPECT_EQ(spline.PointAtParam(1.0f), fpVector2(4, -3));
}

TEST(Spline, NearestControlChord)
{
    // No Resample is needed, as this search uses the control points alone. Chord i joins points i
    // and i + 1, so (4,0) belongs to chords 0 and 1 and the lower index wins.
    const Spline2 spline = MakeSpline(SplineType::CatmullRom, {{0, 0}, {4, 0}, {4, 4}, {0, 4}});
    float distance = -1.0f;
    EXPECT_EQ(spline.NearestControlChord({5, 2}, distance), 1);
    EXPECT_FLOAT_EQ(distance, 1.0f);
    EXPECT_EQ(spline.NearestControlChord({2, 3}, distance), 2);
    EXPECT_EQ(spline.NearestControlChord({4, 0}, distance), 0); // first on a tie
    EXPECT_EQ(Spline2().NearestControlChord({0, 0}, distance), -1);
}

TEST(Spline, TransformMovesPointsButNotLengths)
{
    Spline2 spline = MakeSpline(SplineType::CatmullRom, {{0, 0}, {2, 0}, {4, 0}});
    spline.Resample(false);
    const float length = spline.GetLength();
    Matrix4 m = Matrix4::Identity();
    m.m[12] = 10.0f;
    m.m[13] = 5.0f;
    spline.Transform(m);
    EXPECT_EQ(spline.GetControlPoints()[1], fpVector2(12, 5));
    // Work points move along with the control points: the mirror point (-2,0) becomes (8,5).
    EXPECT_EQ(spline.GetWorkPoints()[0], fpVector2(8, 5));
    ExpectNearSpline(spline.GetSamplePoint(0), {10, 5});
    EXPECT_EQ(spline.GetLength(), length);

    Spline3 space;
    space.SetType(SplineType::CatmullRom);
    space.SetControlPoints({{0, 0, 0}, {0, 0, 2}});
    space.Resample(false);
    // Points multiply as row vectors, so row 3 holds the translation and (0,0,2) becomes (2,0,0 +
    // 7). The bottom right element stays zero, which works only because the result is not divided
    // by w.
    Matrix4 swap = Matrix4::Zero();
    swap.At(0, 1) = 1.0f; // x -> y
    swap.At(1, 2) = 1.0f; // y -> z
    swap.At(2, 0) = 1.0f; // z -> x
    swap.At(3, 2) = 7.0f;
    space.Transform(swap);
    EXPECT_EQ(space.GetControlPoints()[1], fpVector3(2, 0, 7));
}

TEST(Spline, ClosestToPlaneFindsTheCrossing)
{
    Spline3 spline;
    spline.SetType(SplineType::CatmullRom);
    spline.SetControlPoints({{0, 0, -1}, {0, 0, 1}, {0, 0, 3}});
    spline.Resample(false);
    const Plane level({0, 0, 1}, 0.0f);
    fpVector3 point;
    float length = -1.0f;
    ASSERT_TRUE(spline.ClosestToPlane(level, point, length));
    EXPECT_NEAR(point.z, 0.0f, 1e-5f);
    EXPECT_NEAR(length, 1.0f, 1e-4f);

    // A plane beyond the end: the nearest end.
    const Plane far({0, 0, 1}, -10.0f);
    ASSERT_TRUE(spline.ClosestToPlane(far, point, length));
    EXPECT_NEAR(point.z, 3.0f, 1e-5f);
    EXPECT_NEAR(length, 4.0f, 1e-4f);
    EXPECT_FALSE(Spline3().ClosestToPlane(level, point, length));
}

// ---- Saved form --------------------------------------------------------------

TEST(SplineArchive, RoundTripsBothKinds)
{
    Spline2 flat = MakeSpline(SplineType::Hermite, {{0, 0}, {3, 0}, {1, 1}, {1, -1}});
    flat.Resample(false);
    OutputArchive out(8);
    flat.Write(out);
    const Bytes bytes = test::WrittenBytes(out);
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[1], 1);
    EXPECT_EQ(bytes[2], 4);
    const size_t work = flat.GetWorkPoints().size();
    const size_t samples = flat.GetSampleCount();
    // Counts below 128 take a single byte each, and the size formula below relies on that.
    ASSERT_LT(work, 128u);
    ASSERT_LT(samples, 128u);
    // Version and type, then three counted lists: four control points of 8 bytes, the work points,
    // and samples of four floats (x, y, length and param).
    EXPECT_EQ(bytes.size(), 2u + 1 + 32 + 1 + work * 8 + 1 + samples * 16);

    InputArchive in = test::ArchiveOver(bytes);
    Spline2 copy;
    copy.Read(in);
    EXPECT_EQ(copy.GetType(), SplineType::Hermite);
    EXPECT_EQ(copy.GetControlPoints(), flat.GetControlPoints());
    EXPECT_EQ(copy.GetWorkPoints(), flat.GetWorkPoints());
    ASSERT_EQ(copy.GetSampleCount(), samples);
    EXPECT_EQ(copy.GetLength(), flat.GetLength());
    EXPECT_EQ(copy.PointAtParam(0.5f), flat.PointAtParam(0.5f)); // the basis came with the type

    Spline3 space;
    space.SetType(SplineType::BSpline);
    space.SetControlPoints({{0, 0, 0}, {1, 2, 3}, {4, 5, 6}});
    space.Resample(false);
    OutputArchive out3(8);
    space.Write(out3);
    const Bytes bytes3 = test::WrittenBytes(out3);
    // Three control points plus two mirror points give five work points of 12 bytes, and the third
    // coordinate brings a sample to 20 bytes.
    EXPECT_EQ(bytes3.size(), 2u + 1 + 36 + 1 + 5 * 12 + 1 + space.GetSampleCount() * 20);
    InputArchive in3 = test::ArchiveOver(bytes3);
    Spline3 copy3;
    copy3.Read(in3);
    EXPECT_EQ(copy3.GetType(), SplineType::BSpline);
    EXPECT_EQ(copy3.GetWorkPoints(), space.GetWorkPoints());
    EXPECT_EQ(copy3.GetLength(), space.GetLength());
}

TEST(SplineArchive, DamagedRecordsRaiseCorruptData)
{
    Spline2 spline = MakeSpline(SplineType::CatmullRom, {{0, 0}, {1, 1}});
    spline.Resample(false);
    OutputArchive out(8);
    spline.Write(out);
    const Bytes good = test::WrittenBytes(out);
    const auto read2 = [](InputArchive& in) {
        Spline2 s;
        s.Read(in);
    };
    const auto read3 = [](InputArchive& in) {
        Spline3 s;
        s.Read(in);
    };

    Bytes type = good;
    // Read rejects an unknown type, whereas SetType accepts one.
    type[1] = 4;
    EXPECT_EQ(test::CorruptDataText(type, read2), "CorruptData");
    Bytes version = good;
    version[0] = 1;
    EXPECT_EQ(test::CorruptDataText(version, read2), "Invalid version");
    // The cuts fall before the version, before the type, before the first count, inside the first
    // control point and inside the last sample.
    for (size_t cut : {size_t{0}, size_t{1}, size_t{2}, size_t{10}, good.size() - 1}) {
        EXPECT_EQ(test::CorruptDataText(Bytes(good.begin(), good.begin() + cut), read2), "Unexpected end of stream")
            << cut;
    }
    // A huge sample count fails before anything is sized for it.
    EXPECT_EQ(test::CorruptDataText({0, 2, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}, read3),
              "Unexpected end of stream");
    // Twelve-byte points: a count whose points do not fit.
    EXPECT_EQ(test::CorruptDataText({0, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0}, read3), "Unexpected end of stream");
}

} // namespace
} // namespace zov
