/*
 * Checks the pure choices behind the window's start: reading a size from text, keeping a display
 * index in range, and replacing an unusable size. The functions take plain values, so the tests
 * need neither SDL nor a display.
 */
#include "WindowSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zov {
namespace {

TEST(WindowSettings, ParseScreenSizeReadsTwoNumbersAroundOneSeparator)
{
    struct Case
    {
        const char* text;
        bool parses;
        int width;
        int height;
    };
    // White space is skipped before the second number only. "800x\t 600" therefore parses, but in
    // "800 x600" the space is already the separator and the x is no number. A width too large for
    // an int fails instead of wrapping.
    const Case cases[] = {
        {"800x600", true, 800, 600},    {"1920*1080", true, 1920, 1080},
        {"800 600", true, 800, 600},    {"800x 600", true, 800, 600},
        {"800x\t 600", true, 800, 600}, {"+800x600", true, 800, 600},
        {" 800x600", false, 0, 0},      {"800 x600", false, 0, 0}, // two characters between the numbers
        {"800x600 ", false, 0, 0},      {"800x600x", false, 0, 0},
        {"800x", false, 0, 0},          {"800", false, 0, 0},
        {"x600", false, 0, 0},          {"", false, 0, 0},
        {"desktop", false, 0, 0},       {"99999999999x600", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A marker that no case expects, so a failed parse that writes to the size shows up.
        iVector2 size{-7, -7};
        EXPECT_EQ(ParseScreenSize(c.text, size), c.parses);
        if (c.parses) {
            EXPECT_EQ(size.x, c.width);
            EXPECT_EQ(size.y, c.height);
        } else {
            EXPECT_EQ(size.x, -7); // left alone
        }
    }
}

TEST(WindowSettings, DisplayIndexIsKeptWithinTheDisplays)
{
    // Index 5 of two displays becomes the last one, 1; a negative index becomes 0.
    EXPECT_EQ(ChooseDisplayIndex(5, 2), 1);
    EXPECT_EQ(ChooseDisplayIndex(-3, 2), 0);
    EXPECT_EQ(ChooseDisplayIndex(1, 2), 1);
    // SDL reports a failure as a negative count: display 0 still.
    EXPECT_EQ(ChooseDisplayIndex(2, -1), 0);
}

TEST(WindowSettings, WindowSizeFallsBackWhenTooSmall)
{
    struct Case
    {
        float width;
        float height;
        int expectedWidth;
        int expectedHeight;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Fractions are cut off, so 1280.9 gives 1280. 16 is the smallest side accepted, and one bad
    // side, as in 10 x 600, replaces both with 960 x 540. NaN takes the same way out.
    const Case cases[] = {
        {1280.9f, 720.2f, 1280, 720}, {10.0f, 600.0f, 960, 540}, {800.0f, 15.9f, 960, 540},
        {16.0f, 16.0f, 16, 16},       {nan, 600.0f, 960, 540},   {-1280.0f, 720.0f, 960, 540},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
        const iVector2 size = ChooseWindowSize(fpVector2(c.width, c.height));
        EXPECT_EQ(size.x, c.expectedWidth);
        EXPECT_EQ(size.y, c.expectedHeight);
    }
}

} // namespace
} // namespace zov
