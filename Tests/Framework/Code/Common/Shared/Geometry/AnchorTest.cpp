/*
 * Checks placing a box inside a rectangle by anchor, reading an anchor from text, and growing a
 * rectangle to a given aspect. Rectangles are given as x, y, width and height, with north at the
 * smaller y.
 */
#include "Anchor.h"

#include <gtest/gtest.h>

namespace zov {
namespace {

TEST(Anchor, AlignInRectPlacesTheBoxAtEachAnchor)
{
    const fpRect rect(10.0f, 20.0f, 100.0f, 50.0f);
    const fpVector2 box(20.0f, 10.0f);
    struct Case
    {
        Anchor anchor;
        fpVector2 position;
    };
    // Centre gives x = 10 + (100 - 20) / 2 = 50 and y = 20 + (50 - 10) / 2 = 40. A value past the
    // nine anchors gives the origin.
    const Case cases[] = {
        {Anchor::Centre, {50, 40}},       {Anchor::North, {50, 20}},     {Anchor::NorthEast, {90, 20}},
        {Anchor::East, {90, 40}},         {Anchor::SouthEast, {90, 60}}, {Anchor::South, {50, 60}},
        {Anchor::SouthWest, {10, 60}},    {Anchor::West, {10, 40}},      {Anchor::NorthWest, {10, 20}},
        {static_cast<Anchor>(9), {0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AlignInRect(rect, c.anchor, box), c.position) << static_cast<int>(c.anchor);
    }
}

TEST(Anchor, ParseAnchorIsExactAndLowerCase)
{
    struct Case
    {
        const char* text;
        Anchor anchor;
    };
    const Case cases[] = {
        {"n", Anchor::North},  {"ne", Anchor::NorthEast}, {"e", Anchor::East},  {"se", Anchor::SouthEast},
        {"s", Anchor::South},  {"sw", Anchor::SouthWest}, {"w", Anchor::West},  {"nw", Anchor::NorthWest},
        {"c", Anchor::Centre}, {"NE", Anchor::Centre},    {"", Anchor::Centre}, {"n ", Anchor::Centre},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseAnchor(c.text), c.anchor) << '"' << c.text << '"';
    }
}

TEST(Anchor, FitAspectGrowsToCoverTheRectangle)
{
    fpRect wide(0.0f, 0.0f, 100.0f, 50.0f);
    // A height of 50 at aspect 4 needs a width of 200; Centre splits the extra 100, so x moves to
    // -50.
    FitAspectInRect(wide, Anchor::Centre, 4.0f);
    EXPECT_EQ(wide, fpRect(-50.0f, 0.0f, 200.0f, 50.0f));

    fpRect tall(0.0f, 0.0f, 100.0f, 50.0f);
    // Aspect 1 needs a height of 100, and North keeps the top edge where it is.
    FitAspectInRect(tall, Anchor::North, 1.0f);
    EXPECT_EQ(tall, fpRect(0.0f, 0.0f, 100.0f, 100.0f));

    fpRect empty(5.0f, 5.0f, 0.0f, 10.0f);
    // A rectangle without width is left unchanged.
    FitAspectInRect(empty, Anchor::Centre, 2.0f);
    EXPECT_EQ(empty, fpRect(5.0f, 5.0f, 0.0f, 10.0f));
}

} // namespace
} // namespace zov
