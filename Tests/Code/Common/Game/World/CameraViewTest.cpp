/*
 * Checks the matrices and the visible rectangle a camera view derives from its zoom, centre and
 * viewport, and the eased movement and saved form of a camera pan. The view tests set the inputs
 * first and then call Update, which recomputes the matrices and the rectangle. The pan tests write
 * start, time and duration straight into the fields, so the position follows from those values
 * without a running camera.
 */
#include "CameraPan.h"
#include "CameraView.h"

#include "ArchiveBytes.h"
#include "ArchiveIO.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zov {
namespace {

// Applies the 2D part of the matrix to a point taken as a row vector, so elements 12 and 13 hold
// the translation.
fpVector2 ToScreen(const CameraView& view, const fpVector2& p)
{
    const float* m = view.m_viewMatrix.m;
    return {p.x * m[0] + p.y * m[4] + m[12], p.x * m[1] + p.y * m[5] + m[13]};
}

CameraView MakeView(float zoom, const fpVector2& centre, const fpRect& viewport)
{
    CameraView view;
    view.m_zoom = {zoom, zoom};
    view.m_centre = centre;
    view.m_viewport = viewport;
    view.Update();
    return view;
}

TEST(CameraView, MapsTheCentreToTheViewportCentreAndSeesTheScaledViewport)
{
    const CameraView view = MakeView(2.0f, {100.0f, 50.0f}, {0.0f, 0.0f, 960.0f, 540.0f});
    EXPECT_EQ(ToScreen(view, {100.0f, 50.0f}), fpVector2(480.0f, 270.0f));
    EXPECT_EQ(ToScreen(view, {110.0f, 40.0f}), fpVector2(500.0f, 250.0f));
    // 960 x 540 pixels at zoom 2 cover 480 x 270 units, so the left edge is 100 - 240 = -140 and
    // the top is 50 - 135 = -85.
    EXPECT_TRUE(fpRect::Equals(view.m_visibleRect, {-140.0f, -85.0f, 480.0f, 270.0f}, 1e-3f));

    Matrix4 roundTrip;
    Matrix4::Multiply(roundTrip, view.m_viewMatrix, view.m_inverseViewMatrix);
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(roundTrip.m[i], Matrix4::Identity().m[i], 1e-5f) << i;
    }
}

TEST(CameraView, PixelSnapRoundsTheTranslationHalvesAwayFromZero)
{
    struct Case
    {
        float centreX;
        float expected;
    };
    // Zoom 1 and an empty viewport leave the translation at -centre.
    for (const Case& c : {Case{-480.5f, 481.0f}, Case{480.5f, -481.0f}, Case{-10.4f, 10.0f}}) {
        CameraView view;
        view.m_pixelSnap = true;
        view.m_centre = {c.centreX, 0.0f};
        view.Update();
        EXPECT_EQ(view.m_viewMatrix.m[12], c.expected) << c.centreX;
    }
}

TEST(CameraView, AZoomWithoutAnInverseKeepsThePreviousView)
{
    CameraView view = MakeView(2.0f, {100.0f, 50.0f}, {0.0f, 0.0f, 960.0f, 540.0f});
    const CameraView before = view;
    // The three zooms are tried in a row on one view, so a value that slipped into the matrices or
    // the rectangle would stay there and fail the comparison.
    for (float zoom : {0.0f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
        view.m_zoom = {zoom, zoom};
        view.Update();
        EXPECT_EQ(view.m_viewMatrix, before.m_viewMatrix) << zoom;
        EXPECT_EQ(view.m_inverseViewMatrix, before.m_inverseViewMatrix) << zoom;
        EXPECT_EQ(view.m_visibleRect, before.m_visibleRect) << zoom;
    }
    // A usable zoom works again at the next Update: the edges move to 100 - 480 = -380 and 50 -
    // 270 = -220.
    view.m_zoom = {1.0f, 1.0f};
    view.Update();
    EXPECT_TRUE(fpRect::Equals(view.m_visibleRect, {-380.0f, -220.0f, 960.0f, 540.0f}, 1e-3f));
}

TEST(CameraView, ClampCentreKeepsTheViewInsideOrCentresOnSmallBounds)
{
    // The view is 480 x 270 world units.
    CameraView view = MakeView(2.0f, {100.0f, 50.0f}, {0.0f, 0.0f, 960.0f, 540.0f});
    view.ClampCentre({0.0f, 0.0f, 1000.0f, 100.0f});
    EXPECT_FLOAT_EQ(view.m_centre.x, 240.0f); // pushed right so the left edge is at 0
    EXPECT_FLOAT_EQ(view.m_centre.y, 50.0f);  // taller than the bounds: centred on them
    EXPECT_TRUE(fpRect::Equals(view.m_visibleRect, {0.0f, -85.0f, 480.0f, 270.0f}, 1e-3f));

    view.m_centre = {900.0f, 50.0f};
    view.Update();
    view.ClampCentre({0.0f, 0.0f, 1000.0f, 1000.0f});
    // The right edge is held at 1000, which gives 1000 - 240 = 760, and y is pushed to half the
    // view height, 135.
    EXPECT_FLOAT_EQ(view.m_centre.x, 760.0f);
    EXPECT_FLOAT_EQ(view.m_centre.y, 135.0f);
}

TEST(CameraPan, EasesFromTheStartToTheTarget)
{
    CameraPan pan;
    pan.Start({100.0f, 40.0f}, CurveType::Linear, 50.0f);
    pan.m_from = {20.0f, 40.0f};
    EXPECT_TRUE(pan.m_active);
    EXPECT_FALSE(pan.m_started);
    EXPECT_EQ(pan.GetPosition(), fpVector2(20.0f, 40.0f)); // no duration yet

    pan.m_duration = 2.0f;
    pan.m_time = 0.5f;
    // A quarter of the duration has passed, so the linear curve gives 20 + 0.25 * 80 = 40.
    EXPECT_EQ(pan.GetPosition(), fpVector2(40.0f, 40.0f));

    pan.m_easing = 12; // past the curves: stays at the start
    EXPECT_EQ(pan.GetPosition(), fpVector2(20.0f, 40.0f));

    pan.StartTimed({0.0f, 0.0f}, CurveType::One, 3.0f);
    EXPECT_EQ(pan.m_duration, 3.0f);
    EXPECT_EQ(pan.m_speed, 0.0f);
    EXPECT_EQ(pan.GetPosition(), fpVector2(0.0f, 0.0f));
}

TEST(CameraPan, RecordRoundTripsAndRefusesDamage)
{
    CameraPan pan;
    pan.Start({7.0f, -3.0f}, CurveType::SmoothStep, 40.0f);
    pan.m_started = true;
    pan.m_from = {1.5f, 2.5f};
    pan.m_time = 0.25f;
    pan.m_duration = 1.0f;
    pan.m_timeAtTarget = 0.125f;

    OutputArchive out(64);
    pan.Save(out);
    const test::Bytes bytes = test::WrittenBytes(out);
    // Version byte, two bools, two vectors, four floats, and the easing packed into one byte.
    ASSERT_EQ(bytes.size(), 1u + 2u + 16u + 16u + 1u);

    CameraPan loaded;
    InputArchive in = test::ArchiveOver(bytes);
    loaded.Load(in);
    EXPECT_EQ(loaded.m_active, pan.m_active);
    EXPECT_EQ(loaded.m_started, pan.m_started);
    EXPECT_EQ(loaded.m_from, pan.m_from);
    EXPECT_EQ(loaded.m_to, pan.m_to);
    EXPECT_EQ(loaded.m_time, pan.m_time);
    EXPECT_EQ(loaded.m_duration, pan.m_duration);
    EXPECT_EQ(loaded.m_speed, pan.m_speed);
    EXPECT_EQ(loaded.m_timeAtTarget, pan.m_timeAtTarget);
    EXPECT_EQ(loaded.m_easing, static_cast<int32_t>(CurveType::SmoothStep));

    const auto read = [](InputArchive& archive) { CameraPan().Load(archive); };
    test::Bytes badVersion = bytes;
    badVersion[0] = 1;
    test::Bytes badBool = bytes;
    // Byte 2 is the second bool after the version byte, and 2 is neither false nor true.
    badBool[2] = 2;
    const test::Bytes truncated(bytes.begin(), bytes.end() - 1);
    EXPECT_EQ(test::CorruptDataText(badVersion, read), "Invalid version");
    EXPECT_EQ(test::CorruptDataText(badBool, read), "Invalid bool value");
    EXPECT_EQ(test::CorruptDataText(truncated, read), "Unexpected end of stream");
}

} // namespace
} // namespace zov
