/*
 * Pins the behaviour of the small value types for vectors, rectangles and colours that other code
 * copies around freely. It covers their memory layout, their shared constants, the edge rules of
 * the geometry and the rounding of the colour conversions. Many tests walk a local table of cases
 * and print the failing input. The colour tests go through Unpack and ExpectBytes, which split a
 * packed colour into channels, so they also fix the byte order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "Angles.h"
#include "Color4.h"
#include "PackedColor.h"
#include "fpRect.h"
#include "fpVector2.h"
#include "fpVector3.h"
#include "iRect.h"
#include "iVector2.h"

namespace zov {
namespace {

// The four channels of a packed colour, widened to 32 bits so that a failed check prints numbers
// and not characters.
struct Bytes
{
    uint32_t r, g, b, a;
};

// Red sits in the lowest byte and alpha in the highest: 0xFF0000FF gives r = 255, g = 0, b = 0, a
// = 255.
Bytes Unpack(uint32_t packed)
{
    // Alpha needs no mask, since shifting an unsigned value right by 24 leaves just the top byte.
    return {packed & 0xFFu, (packed >> 8) & 0xFFu, (packed >> 16) & 0xFFu, packed >> 24};
}

// Compares channel by channel, so a failure tells which channel is off.
void ExpectBytes(uint32_t packed, Bytes expected)
{
    const Bytes got = Unpack(packed);
    EXPECT_EQ(got.r, expected.r);
    EXPECT_EQ(got.g, expected.g);
    EXPECT_EQ(got.b, expected.b);
    EXPECT_EQ(got.a, expected.a);
}

TEST(ValueTypes, AreTriviallyCopyableWithTheirDocumentedSizes)
{
    // Checked at compile time: a padding byte, a virtual method or a user-written copy constructor
    // added to one of these types stops the build here.
    static_assert(std::is_trivially_copyable_v<fpVector2> && sizeof(fpVector2) == 8);
    static_assert(std::is_trivially_copyable_v<fpVector3> && sizeof(fpVector3) == 12);
    static_assert(std::is_trivially_copyable_v<iVector2> && sizeof(iVector2) == 8);
    static_assert(std::is_trivially_copyable_v<fpRect> && sizeof(fpRect) == 16);
    static_assert(std::is_trivially_copyable_v<iRect> && sizeof(iRect) == 16);
    static_assert(std::is_trivially_copyable_v<Color4> && sizeof(Color4) == 16);
}

TEST(ValueTypes, NamedConstantsHoldTheirValuesAndAreStableReferences)
{
    EXPECT_EQ(fpVector2::Zero(), fpVector2(0, 0));
    EXPECT_EQ(GetOneFpVector2(), fpVector2(1, 1));
    EXPECT_EQ(fpVector3::Zero(), fpVector3(0, 0, 0));
    EXPECT_EQ(GetZeroIVector2(), iVector2(0, 0));
    EXPECT_EQ(fpRect::Zero(), fpRect(0, 0, 0, 0));
    EXPECT_EQ(Color4::White(), Color4(1, 1, 1, 1));
    EXPECT_EQ(Color4::Black(), Color4(0, 0, 0, 1));
    EXPECT_EQ(Color4::Transparent(), Color4(0, 0, 0, 0));
    EXPECT_EQ(GetRedColorF(), Color4(1, 0, 0, 1));
    EXPECT_EQ(GetWhiteColor(), 0xFFFFFFFFu);
    EXPECT_EQ(GetBlackColor(), 0xFF000000u);
    EXPECT_EQ(GetRedColor(), 0xFF0000FFu);
    EXPECT_EQ(GetGreenColor(), 0xFF00FF00u);
    EXPECT_EQ(GetYellowColor(), 0xFF00FFFFu);
    // The addresses are compared, not the values: the constants are returned by reference, and
    // repeated calls must give the same object so that a caller may keep the reference.
    EXPECT_EQ(&fpVector2::Zero(), &fpVector2::Zero());
    EXPECT_EQ(&GetWhiteColor(), &GetWhiteColor());
}

TEST(ValueTypes, NormalizedVectors)
{
    // A zero vector has no direction; it must come back as zero instead of the NaN that dividing
    // by its length would give.
    EXPECT_EQ(fpVector2::Normalized({0, 0}), fpVector2(0, 0));
    EXPECT_TRUE(fpVector2::Equals(fpVector2::Normalized({3, 4}), {0.6f, 0.8f}, 1e-6f));
    EXPECT_EQ(fpVector3::Normalized({0, 0, 0}), fpVector3(0, 0, 0));
    EXPECT_TRUE(fpVector2::Equals(fpVector2::Normalized({-5, 0}), {-1, 0}, 1e-6f));
    const fpVector3 n = fpVector3::Normalized({0, 3, 4});
    EXPECT_FLOAT_EQ(n.y, 0.6f);
    EXPECT_FLOAT_EQ(n.z, 0.8f);
    // 1 * 4 + 2 * -5 + 3 * 6 = 4 - 10 + 18 = 12.
    EXPECT_FLOAT_EQ(fpVector3::Dot({1, 2, 3}, {4, -5, 6}), 12.0f);
}

// atan2 answers in -π..π, so GetAngle has to move the negative half up by 2π. For (1, -1) atan2
// gives -π/4, and the result is 7π/4.
TEST(ValueTypes, GetAngleLiesInZeroToTwoPi)
{
    const float pi = kPi;
    struct Case
    {
        fpVector2 v;
        float angle;
    };
    const Case cases[] = {
        {{0, -1}, 3.0f * pi / 2.0f}, // negative atan2 results gain 2π
        {{-1, 0}, pi},
        {{-1, -0.0f}, pi}, // a negative zero y still gives π, not 3π
        {{0, 0}, 0.0f},
        {{1, 0}, 0.0f},
        {{1, 1}, pi / 4.0f},
        {{1, -1}, 7.0f * pi / 4.0f},
    };
    for (const Case& c : cases) {
        const float angle = c.v.GetAngle();
        EXPECT_NEAR(angle, c.angle, 1e-6f) << c.v.x << "," << c.v.y;
        EXPECT_GE(angle, 0.0f);
    }
}

TEST(ValueTypes, SetAngleAndRotateTurnTowardPositiveY)
{
    const float pi = kPi;
    fpVector2 v(5, 5);
    // SetAngle yields a unit vector and drops the old length: (5, 5) becomes (0, 1), not a vector
    // of length 7.07.
    v.SetAngle(pi / 2.0f);
    EXPECT_TRUE(fpVector2::Equals(v, {0, 1}, 1e-6f));
    v.SetAngle(-pi / 4.0f);
    // The angle set was -π/4, but GetAngle reports the same direction in its own range, as 7π/4.
    EXPECT_NEAR(v.GetAngle(), 7.0f * pi / 4.0f, 1e-5f);
    EXPECT_NEAR(v.Length(), 1.0f, 1e-6f);

    fpVector2 r(2, 3);
    r.Rotate(pi); // both components turn from the old values, not the half-updated x
    EXPECT_TRUE(fpVector2::Equals(r, {-2, -3}, 1e-5f));
    r = {1, 0};
    r.Rotate(pi / 2.0f);
    EXPECT_TRUE(fpVector2::Equals(r, {0, 1}, 1e-6f));
    r = {3, 4};
    r.Rotate(0.7f);
    // Rotation keeps the length, here the 5 of the 3-4-5 triangle, whereas SetAngle would reset it
    // to 1.
    EXPECT_NEAR(r.Length(), 5.0f, 1e-5f);
    EXPECT_NEAR(r.x, 3.0f * std::cos(0.7f) - 4.0f * std::sin(0.7f), 1e-5f);
}

// The corners may come in either order: x runs over 1..3 and y over -1..4, so the origin is (1,
// -1) and the size 2 by 5. Equal corners give a rectangle of zero size.
TEST(ValueTypes, RectFromCornersTakesTheSmallerCoordinatesAsOrigin)
{
    EXPECT_EQ(fpRect::FromPoints({3, -1}, {1, 4}), fpRect(1, -1, 2, 5));
    EXPECT_EQ(fpRect::FromPoints({1, 4}, {3, -1}), fpRect(1, -1, 2, 5));
    EXPECT_EQ(fpRect::FromPoints({2, 2}, {2, 2}), fpRect(2, 2, 0, 0));
}

// Overlap needs a shared area, so the comparisons must be strict. A rectangle starting at x = 10
// meets the right edge of the 0..10 one and does not count.
TEST(ValueTypes, TouchingRectsDoNotOverlap)
{
    const fpRect ten(0, 0, 10, 10);
    struct Case
    {
        fpRect other;
        bool overlaps;
    };
    const Case cases[] = {
        {{9, 9, 5, 5}, true},     {{10, 0, 5, 5}, false}, // touches the right edge
        {{0, -5, 5, 5}, false},                           // touches the top edge
        {{-5, 0, 5, 5}, false},                           // touches the left edge
        {{0, 10, 5, 5}, false},                           // touches the bottom edge
        {{2, 2, 1, 1}, true},                             // inside
        {{-1, -1, 12, 12}, true},                         // encloses
        {{20, 20, 1, 1}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fpRect::Overlaps(ten, c.other), c.overlaps) << c.other.x << "," << c.other.y;
        // Swapping the arguments must not change the answer; this catches a test that handles just
        // one of the two rectangles containing the other.
        EXPECT_EQ(fpRect::Overlaps(c.other, ten), c.overlaps) << "symmetric";
    }
}

TEST(ValueTypes, RectHoldsItsLeftAndTopEdgesOnlyUnlessClosed)
{
    // Spans x from 2 to 12 and y from 4 to 10; the cases sit on, just inside or just outside those
    // numbers.
    const fpRect rect(2, 4, 10, 6);
    struct Case
    {
        fpVector2 point;
        bool halfOpen;
        bool closed;
    };
    const Case cases[] = {
        {{5, 7}, true, true},    // inside
        {{2, 4}, true, true},    // top-left corner
        {{12, 7}, false, true},  // right edge
        {{5, 10}, false, true},  // bottom edge
        {{12, 10}, false, true}, // bottom-right corner
        {{1.9f, 7}, false, false}, {{5, 3.9f}, false, false}, {{12.1f, 7}, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rect.Contains(c.point), c.halfOpen) << c.point.x << "," << c.point.y;
        EXPECT_EQ(rect.ContainsClosed(c.point), c.closed) << c.point.x << "," << c.point.y;
    }
    // Rectangles laid edge to edge share no point unless closed.
    const fpRect right(12, 4, 10, 6);
    // The point lies on the common edge x = 12, which is the right edge of one and the left edge
    // of the other. The half-open test must not give it to both, or a point on a seam would be
    // counted twice.
    EXPECT_FALSE(rect.Contains({12, 5}) && right.Contains({12, 5}));
    EXPECT_TRUE(rect.ContainsClosed({12, 5}) && right.ContainsClosed({12, 5}));
}

// The difference must be below eps, not equal to it, so an eps of zero makes even identical
// vectors unequal. The values 0.25 and 0.5 are exact in binary, which keeps rounding out of the
// boundary cases.
TEST(ValueTypes, EpsilonComparesAreStrict)
{
    EXPECT_TRUE(fpVector2::Equals({1, 1}, {1.25f, 1}, 0.5f));
    EXPECT_FALSE(fpVector2::Equals({1, 1}, {1.5f, 1}, 0.5f)); // difference == eps
    EXPECT_FALSE(fpVector2::Equals({1, 1}, {1, 1}, 0.0f));
    EXPECT_TRUE(fpRect::Equals({0, 0, 10, 10}, {0.25f, 0, 10, 9.75f}, 0.5f));
    EXPECT_FALSE(fpRect::Equals({0, 0, 10, 10}, {0, 0, 10, 10.5f}, 0.5f));
}

TEST(ValueTypes, IntegerAndFloatConversions)
{
    EXPECT_EQ(iVector2(fpVector2(2.9f, -2.9f)), iVector2(2, -2)); // toward zero
    // 16777216 is 2^24; up to that size a float holds whole numbers exactly, so the conversion
    // must lose nothing.
    EXPECT_EQ(fpVector2(iVector2(-7, 16777216)), fpVector2(-7.0f, 16777216.0f));
    EXPECT_EQ(fpRect::FromIntRect({1, -2, 30, 40}), fpRect(1, -2, 30, 40));
    EXPECT_FLOAT_EQ(iVector2(3, 4).Length(), 5.0f);
    EXPECT_FLOAT_EQ(iVector2(-3, -4).Length(), 5.0f);
}

// ToPackedRGBA8 multiplies the colour by alpha and ToRGBA8 does not. White at alpha 0.5 packs to 1
// * 0.5 * 255 = 127.5, cut to 127, in the first, while the second keeps a red of 1 at 255.
// Channels outside 0..1 are clamped before they are scaled.
TEST(ValueTypes, PackedColourConversionsClampAndTruncate)
{
    ExpectBytes(Color4(1, 1, 1, 0.5f).ToPackedRGBA8(), {127, 127, 127, 127});
    ExpectBytes(Color4(2, -1, 0.5f, 1).ToPackedRGBA8(), {255, 0, 127, 255});
    ExpectBytes(Color4(1, 0.5f, 0, 0.5f).ToRGBA8(), {255, 127, 0, 127});
    ExpectBytes(Color4(0, 0, 0, 0).ToRGBA8(), {0, 0, 0, 0});
    ExpectBytes(Color4(1, 1, 1, 1).ToPackedRGBA8(), {255, 255, 255, 255});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN fails ordinary comparisons and can slip through a clamp, and converting it to an integer
    // is undefined, so it has to end up as 0.
    ExpectBytes(Color4(nan, 1, 1, 1).ToRGBA8(), {0, 255, 255, 255});
}

TEST(ValueTypes, LerpPackedColorBlendsEachChannelInIntegers)
{
    const uint32_t a = PackColor(10, 200, 0, 255);
    const uint32_t b = PackColor(250, 0, 100, 0);
    // The ends must return the inputs bit for bit, and factors outside 0..1 are clamped to those
    // ends, so -3 gives a and 7 gives b.
    EXPECT_EQ(LerpPackedColor(a, b, 0.0f), a);
    EXPECT_EQ(LerpPackedColor(a, b, 1.0f), b);
    EXPECT_EQ(LerpPackedColor(a, b, -3.0f), a);
    EXPECT_EQ(LerpPackedColor(a, b, 7.0f), b);
    // w = 127: (10*128 + 250*127)/255 = 129, (200*128)/255 = 100, (100*127)/255 = 49, (255*128)/255 = 128.
    ExpectBytes(LerpPackedColor(a, b, 0.5f), {129, 100, 49, 128});
}

// Halfway between (2, 0) and (0, 2) the vector has turned 45 degrees and kept its length, giving 2
// * 0.7071 = 1.4142 in both components; a linear blend would give (1, 1). For opposite vectors at
// t = 0.25 the fallback gives 0.75 * 1 + 0.25 * -1 = 0.5.
TEST(ValueTypes, SlerpVector2TurnsThroughTheAngleOrFallsBackToTheLinearBlend)
{
    const struct
    {
        fpVector2 a, b;
        float t;
        fpVector2 expected;
    } kCases[] = {
        {{1.0f, 0.0f}, {0.0f, 1.0f}, 0.5f, {0.70710678f, 0.70710678f}},
        {{2.0f, 0.0f}, {0.0f, 2.0f}, 0.5f, {1.41421356f, 1.41421356f}},
        {{2.0f, 0.0f}, {0.0f, 3.0f}, 0.0f, {2.0f, 0.0f}},
        {{2.0f, 0.0f}, {0.0f, 3.0f}, 1.0f, {0.0f, 3.0f}},
        // Parallel, opposite or zero vectors give no turning direction.
        {{1.0f, 0.0f}, {2.0f, 0.0f}, 0.5f, {1.5f, 0.0f}},
        {{1.0f, 0.0f}, {-1.0f, 0.0f}, 0.25f, {0.5f, 0.0f}},
        {{0.0f, 0.0f}, {0.0f, 4.0f}, 0.5f, {0.0f, 2.0f}},
    };
    for (const auto& c : kCases) {
        const fpVector2 r = SlerpVector2(c.a, c.b, c.t);
        EXPECT_NEAR(r.x, c.expected.x, 1e-4f) << c.a.x << "," << c.a.y << " " << c.b.x << "," << c.b.y << " " << c.t;
        EXPECT_NEAR(r.y, c.expected.y, 1e-4f) << c.a.x << "," << c.a.y << " " << c.b.x << "," << c.b.y << " " << c.t;
    }
}

} // namespace
} // namespace zov
