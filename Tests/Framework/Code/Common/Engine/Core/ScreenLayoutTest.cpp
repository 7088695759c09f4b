/*
 * Checks how a virtual screen is fitted into a window and what depends on that fit: the indexed
 * screen table, the conversion of virtual rectangles to pixel rectangles, and the camera
 * projections. A separate test covers the fade timer. MakeLayout supplies most of the layouts,
 * giving the target first and the virtual size second. The screen table is shared by the whole
 * process, so the tests that use it set the screen count and the entry they read before they rely
 * on either.
 */
#include "Assert.h"
#include "Camera.h"
#include "GLState.h"
#include "RenderContext.h"
#include "ScreenFade.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"
#include "fpVector3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zov {
namespace {

// The viewport covers the whole target from its origin. The fit needs both calls but not in this
// order: the whole-step test makes them the other way round and still gets a scale.
ScreenLayout MakeLayout(int width, int height, int mode, float userScale)
{
    ScreenLayout layout;
    layout.SetTarget(iVector2(width, height), iRect(0, 0, width, height));
    layout.SetVirtualSize(fpVector2(1920.0f, 1080.0f), mode, userScale);
    return layout;
}

// One window and the fit expected for it. The offset is half the pixels left over, (width - 1920 *
// scale) / 2, and turns negative when the scaled virtual screen is larger than the window. The
// visible rectangle is the window seen in virtual units: it starts at -offset / scale and is width
// / scale wide.
struct LayoutCase
{
    const char* name;
    int width;
    int height;
    int mode;
    float userScale;
    float scale;
    fpVector2 offset;
    fpRect visible;
};

TEST(ScreenLayout, FitsTheVirtualScreenIntoTheWindow)
{
    // Worked for the mode 2 row: the ratios are 3840 / 1920 = 2 and 1080 / 1080 = 1, so the scale
    // is 1.5. The offsets are (3840 - 2880) / 2 = 480 and (1080 - 1620) / 2 = -270, and the
    // visible width is 3840 / 1.5 = 2560.
    const LayoutCase cases[] = {
        {"exact fit", 1920, 1080, 1, 1.0f, 1.0f, {0.0f, 0.0f}, {0.0f, 0.0f, 1920.0f, 1080.0f}},
        {"wide window shows more width", 2560, 1080, 1, 1.0f, 1.0f, {320.0f, 0.0f}, {-320.0f, 0.0f, 2560.0f, 1080.0f}},
        {"safe-area scale", 1920, 1080, 1, 0.9f, 0.9f, {96.0f, 54.0f}, {-106.667f, -60.0f, 2133.333f, 1200.0f}},
        {"mode 0 is the height ratio", 2560, 1080, 0, 1.0f, 1.0f, {320.0f, 0.0f}, {-320.0f, 0.0f, 2560.0f, 1080.0f}},
        {"mode 2 takes the mean ratio",
         3840,
         1080,
         2,
         1.0f,
         1.5f,
         {480.0f, -270.0f},
         {-320.0f, 180.0f, 2560.0f, 720.0f}},
        {"mode 4 never scales", 960, 540, 4, 1.0f, 1.0f, {-480.0f, -270.0f}, {480.0f, 270.0f, 960.0f, 540.0f}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ScreenLayout layout = MakeLayout(c.width, c.height, c.mode, c.userScale);
        EXPECT_NEAR(layout.scale, c.scale, 1e-4f);
        EXPECT_NEAR(layout.offset.x, c.offset.x, 1e-3f);
        EXPECT_NEAR(layout.offset.y, c.offset.y, 1e-3f);
        // The tolerance is wider here because the expected values are rounded, as -96 / 0.9 is to
        // -106.667.
        EXPECT_TRUE(fpRect::Equals(layout.visibleRect, c.visible, 1e-2f))
            << layout.visibleRect.x << " " << layout.visibleRect.y << " " << layout.visibleRect.w << " "
            << layout.visibleRect.h;
    }
}

TEST(ScreenLayout, WholeStepModeSnapsToIntegersOrUnitFractions)
{
    // The mean of width and height ratios; a square viewport over a square
    // virtual space makes both ratios equal to the mean.
    const struct
    {
        // From 0.75 up the mean goes to the nearest integer, with the halfway 2.5 going up to 3.
        // The rows 0.75 and 0.74 straddle the midpoint between 1/2 and 1, and 0.75 itself goes up.
        // Below that the result is one over an integer, so 0.3 becomes 1/3.
        float mean;
        float scale;
    } cases[] = {{1.6f, 2.0f}, {2.5f, 3.0f},        {0.75f, 1.0f}, {0.74f, 0.5f},
                 {0.5f, 0.5f}, {0.3f, 1.0f / 3.0f}, {0.1f, 0.1f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mean);
        ScreenLayout layout;
        layout.SetVirtualSize(fpVector2(1000.0f, 1000.0f), 3, 1.0f);
        // Rounds because the float product may land just under a whole number, which a plain cast
        // would cut to one pixel less.
        const int pixels = static_cast<int>(std::lround(c.mean * 1000.0f));
        layout.SetTarget(iVector2(pixels, pixels), iRect(0, 0, pixels, pixels));
        EXPECT_FLOAT_EQ(layout.scale, c.scale);
    }
}

TEST(ScreenLayout, MissingOrNonPositiveSizesKeepThePreviousFit)
{
    // A layout that was never fitted has scale 0 and an empty visible rectangle. The table and
    // camera tests below count on that state.
    ScreenLayout fresh;
    fresh.SetVirtualSize(fpVector2(1920.0f, 1080.0f), 1, 1.0f);
    EXPECT_EQ(fresh.scale, 0.0f); // no target yet
    EXPECT_EQ(fresh.visibleRect, fpRect());

    ScreenLayout layout = MakeLayout(1920, 1080, 1, 1.0f);
    // A zero target and then a negative viewport width are both refused. Had the second been
    // fitted, 100 pixels over 1920 units would have pulled the scale far below 1.
    layout.SetTarget(iVector2(0, 0), iRect(0, 0, 0, 0));
    EXPECT_EQ(layout.scale, 1.0f);
    layout.SetTarget(iVector2(100, 100), iRect(0, 0, -5, 100));
    EXPECT_EQ(layout.scale, 1.0f);
    // A zero virtual size would be the divisor of both ratios, so the earlier fit has to survive
    // it.
    layout.SetVirtualSize(fpVector2(0.0f, 0.0f), 1, 1.0f);
    EXPECT_EQ(layout.visibleRect, fpRect(0.0f, 0.0f, 1920.0f, 1080.0f));

    const ScreenLayout byConstructor(iVector2(640, 360));
    EXPECT_EQ(byConstructor.viewport, iRect(0, 0, 640, 360));
    EXPECT_EQ(byConstructor.userScale, 1.0f);
}

TEST(ScreenTable, KeepsEntriesAndPointsTheBottomScreenAtTheLast)
{
    SetScreenCount(1);
    // Entry 0 must keep this fit when the table grows to two, while the new entry 1 starts
    // unfitted with scale 0.
    GetMutableScreenLayout(0) = MakeLayout(1920, 1080, 1, 1.0f);
    SetScreenCount(2);
    EXPECT_EQ(GetScreenCount(), 2u);
    EXPECT_EQ(GetBottomScreenIndex(), 1);
    EXPECT_EQ(GetLastScreenIndex(), 1);
    EXPECT_EQ(GetScreenLayout(0).scale, 1.0f);
    EXPECT_EQ(GetScreenLayout(1).scale, 0.0f);
    // Compares addresses, so the accessors must return the table's own entries and not equal
    // copies.
    EXPECT_EQ(&GetCurrentScreenLayout(), &GetScreenLayout(0));
    EXPECT_EQ(&GetBottomScreenLayout(), &GetLastScreenLayout());
    // The death test runs the call in a child process, so the abort does not end this one. With
    // two screens the valid indices are 0 and 1.
    EXPECT_DEATH(GetScreenLayout(2), "Screen index 2 outside the screen table of 2");

    RenderContext context;
    context.screenIndex = 1;
    EXPECT_TRUE(context.IsLastScreen());
    EXPECT_EQ(&context.GetScreenLayout(), &GetScreenLayout(1));
    SetScreenCount(1);
}

TEST(ScreenRectToPixels, FlipsToGlRowsAndScales)
{
    const ScreenLayout layout = MakeLayout(1920, 1080, 1, 1.0f);
    // GL counts rows from the bottom, so the pixel y is taken from the lower edge of the
    // rectangle: 1080 - (200 + 50) = 830.
    EXPECT_EQ(ScreenRectToPixels(fpRect(100.0f, 200.0f, 300.0f, 50.0f), layout), iRect(100, 830, 300, 50));

    const ScreenLayout wide = MakeLayout(2560, 1080, 1, 1.0f);
    EXPECT_EQ(ScreenRectToPixels(fpRect(0.0f, 0.0f, 1920.0f, 1080.0f), wide), iRect(320, 0, 1920, 1080));

    const ScreenLayout half = MakeLayout(960, 540, 1, 1.0f);
    // Fractions are dropped: the lower edge gives 540 - 251 * 0.5 = 414.5, which becomes 414, and
    // the height 25.5 becomes 25.
    EXPECT_EQ(ScreenRectToPixels(fpRect(100.0f, 200.0f, 300.0f, 51.0f), half), iRect(50, 414, 150, 25));
}

TEST(Camera, OrthographicMapsTheRectOntoClipSpace)
{
    const fpRect rect(-320.0f, 0.0f, 2560.0f, 1080.0f);
    const Camera camera(Matrix4::Identity(), rect, true, -1024.0f, 1024.0f);
    EXPECT_TRUE(camera.isOrthographic);
    // Applies the matrix by hand in column-major order, with the translation in elements 12 to 14.
    // The w component is left out because an orthographic projection keeps it at 1.
    auto clip = [&camera](float x, float y, float z) {
        const float* m = camera.viewProjection.m;
        return fpVector3(x * m[0] + y * m[4] + z * m[8] + m[12], x * m[1] + y * m[5] + z * m[9] + m[13],
                         x * m[2] + y * m[6] + z * m[10] + m[14]);
    };
    // Top-left of the rect to the top-left of clip space, y downward.
    const fpVector3 topLeft = clip(-320.0f, 0.0f, 1024.0f);
    EXPECT_FLOAT_EQ(topLeft.x, -1.0f);
    EXPECT_FLOAT_EQ(topLeft.y, 1.0f);
    // Depth runs from 0 to 1, not from -1 to 1: z = 1024 lands on 0 and z = -1024 on 1.
    EXPECT_FLOAT_EQ(topLeft.z, 0.0f);
    const fpVector3 bottomRight = clip(2240.0f, 1080.0f, -1024.0f);
    EXPECT_FLOAT_EQ(bottomRight.x, 1.0f);
    EXPECT_FLOAT_EQ(bottomRight.y, -1.0f);
    EXPECT_FLOAT_EQ(bottomRight.z, 1.0f);

    // Built from a size alone, the rectangle starts at the origin. With y upward, y = 0 maps to -1
    // and y = 50 to 50 * 2 / 50 - 1 = 1.
    const Camera yUp(Matrix4::Identity(), fpVector2(100.0f, 50.0f), false, -1.0f, 1.0f);
    EXPECT_FLOAT_EQ(yUp.projection.m[5], 2.0f / 50.0f);
    EXPECT_FLOAT_EQ(yUp.projection.m[13], -1.0f);
}

TEST(Camera, PerspectiveFollowsTheScreenAspectAndStereoEye)
{
    SetScreenCount(1);
    GetMutableScreenLayout(0) = MakeLayout(1920, 1080, 1, 1.0f);
    RenderContext context;
    context.screenIndex = 0;

    // Half of this angle has a tangent of 0.5, so element 0 comes out as 2.
    const float fovX = 0.9272952f;
    const Camera camera(context, fovX, Matrix4::Identity(), 960.0f, 38400.0f, 1.0f);
    EXPECT_FALSE(camera.isOrthographic);
    // Horizontal field of view: element 0 is 1 / tan(fovX / 2).
    EXPECT_NEAR(camera.projection.m[0], 1.0f / std::tan(fovX * 0.5f), 1e-4f);
    EXPECT_FLOAT_EQ(camera.projection.m[11], -1.0f);
    EXPECT_EQ(camera.projection.m[8], 0.0f);

    context.stereoEye = 2;
    // Eye 2 moves the view sideways through element 12 and skews the projection through element 8,
    // which stayed 0 for the context above.
    const Camera right(context, Matrix4::Identity(), 1.0f, 1.0f, 100.0f, 2.0f);
    EXPECT_FLOAT_EQ(right.view.m[12], -0.06523f * 2.0f);
    EXPECT_FLOAT_EQ(right.projection.m[8], -0.130469f * 2.0f);

    // An unfitted entry has no size to form an aspect from. The x scale then becomes infinite
    // instead of raising an assert.
    GetMutableScreenLayout(0) = ScreenLayout();
    context.stereoEye = 0;
    const Camera flat(context, Matrix4::Identity(), 1.0f, 1.0f, 100.0f, 1.0f);
    EXPECT_TRUE(std::isinf(flat.projection.m[0]));
}

TEST(ScreenFade, ProgressAndDirection)
{
    ScreenFade fade(Color4::Black(), 0, 0.25f);
    EXPECT_EQ(fade.GetProgress(), 0.0f);
    EXPECT_FALSE(fade.IsFinished());
    fade.Update(0.125f);
    EXPECT_FLOAT_EQ(fade.GetProgress(), 0.5f);
    // The elapsed time now exceeds the 0.25 duration, and the progress stops at 1 instead of
    // following it.
    fade.Update(1.0f);
    EXPECT_EQ(fade.GetProgress(), 1.0f);
    EXPECT_TRUE(fade.IsFinished());
    fade.Restart(1);
    EXPECT_EQ(fade.direction, 1);
    EXPECT_EQ(fade.elapsed, 0.0f);
    // Restart keeps the duration, so half the progress sets the elapsed time to 0.5 * 0.25 =
    // 0.125.
    fade.SetProgress(0.5f);
    EXPECT_FLOAT_EQ(fade.elapsed, 0.125f);

    // A zero duration counts as finished from the start, with no division of zero by zero.
    const ScreenFade instant(Color4::Black(), 1, 0.0f);
    EXPECT_EQ(instant.GetProgress(), 1.0f);
    EXPECT_TRUE(instant.IsFinished());
}

} // namespace
} // namespace zov
