#include "PointerMapping.h"

#include "ScreenLayout.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zov {
namespace {

TEST(PointerMapping, PointsScaleBetweenRectsAndClampToTheSource)
{
    struct Case
    {
        iRect source;
        fpRect target;
        fpVector2 point;
        fpVector2 mapped;
    };
    const Case cases[] = {
        {{0, 0, 960, 540}, {0, 0, 1920, 1080}, {480, 270}, {960, 540}},
        {{0, 0, 960, 540}, {0, 0, 1920, 1080}, {-5, 10}, {0, 20}},        // left of the source: left edge
        {{0, 0, 960, 540}, {0, 0, 1920, 1080}, {960, 540}, {1920, 1080}}, // the far edges map to the far edges
        {{0, 0, 960, 540}, {0, 0, 1920, 1080}, {2000, -40}, {1920, 0}},
        {{100, 50, 200, 100}, {-320, 0, 2560, 1080}, {200, 100}, {960, 540}},
        {{100, 50, 200, 100}, {-320, 0, 2560, 1080}, {100, 150}, {-320, 1080}},
        // An empty or negative span has nothing to scale by: the target's start.
        {{10, 20, 0, 100}, {5, 6, 100, 200}, {10, 70}, {5, 106}},
        {{10, 20, 100, -4}, {5, 6, 100, 200}, {60, 19}, {55, 6}},
    };
    for (const Case& c : cases) {
        const fpVector2 mapped = MapPointBetweenRects(c.source, c.target, c.point);
        EXPECT_FLOAT_EQ(mapped.x, c.mapped.x) << c.point.x << ", " << c.point.y;
        EXPECT_FLOAT_EQ(mapped.y, c.mapped.y) << c.point.x << ", " << c.point.y;
    }
}

TEST(PointerMapping, WindowPointsLandInTheVisibleRectOfTheLayout)
{
    // A wide window shows more than the virtual width: the extra lies outside 0..1920.
    ScreenLayout layout(iVector2(2560, 1080));
    layout.SetVirtualSize(fpVector2(1920, 1080), 1, 1.0f);
    ASSERT_FLOAT_EQ(layout.visibleRect.x, -320.0f);

    EXPECT_EQ(MapWindowToScreen(layout, {0, 0}), fpVector2(-320, 0));
    EXPECT_EQ(MapWindowToScreen(layout, {1280, 540}), fpVector2(960, 540));
    EXPECT_EQ(MapWindowToScreen(layout, {2560, 1080}), fpVector2(2240, 1080));
    EXPECT_EQ(MapWindowToScreen(layout, {-100, 5000}), fpVector2(-320, 1080));

    const fpVector2 unset = MapWindowToScreen(ScreenLayout(), {12, 34});
    EXPECT_FALSE(std::isnan(unset.x) || std::isnan(unset.y)) << "a layout before its first window size";
}

} // namespace
} // namespace zov
