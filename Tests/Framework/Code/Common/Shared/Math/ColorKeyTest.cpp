/*
 * Checks lookup, blending and alpha premultiplication on lists of colour keys sorted by time.
 * Evaluation finds the first key not before the requested time and blends from the key ahead of
 * it, so the tests concentrate on empty lists, times outside the keys and repeated times.
 */
#include <gtest/gtest.h>

#include "ColorKey.h"
#include "PackedColor.h"

namespace zov {
namespace {

TEST(ColorKey, EvaluatesEmptySingleAndEndKeys)
{
    EXPECT_EQ(EvaluateColorKeys({}, 0.3f), GetWhiteColor());
    const ColorKeyList single = {{5.0f, GetRedColor()}};
    for (float t : {-1.0f, 5.0f, 100.0f}) {
        EXPECT_EQ(EvaluateColorKeys(single, t), GetRedColor());
    }
    const ColorKeyList two = {{0.0f, PackColor(0, 0, 0, 0)}, {1.0f, PackColor(254, 100, 50, 255)}};
    EXPECT_EQ(EvaluateColorKeys(two, 0.0f), two[0].colour);
    EXPECT_EQ(EvaluateColorKeys(two, -2.0f), two[0].colour);
    EXPECT_EQ(EvaluateColorKeys(two, 1.0f), two[1].colour);
    EXPECT_EQ(EvaluateColorKeys(two, 3.0f), two[1].colour);
    EXPECT_EQ(EvaluateColorKeys(two, 0.5f), LerpPackedColor(two[0].colour, two[1].colour, 0.5f));
}

TEST(ColorKey, RepeatedKeyTimesPickTheFirstKeyNotBeforeTheTime)
{
    const uint32_t blue = PackColor(0, 0, 255, 255);
    const ColorKeyList keys = {{0, GetRedColor()}, {1, GetGreenColor()}, {1, blue}, {2, GetWhiteColor()}};
    EXPECT_EQ(FindColorKey(keys, 1.0f), 1u);
    EXPECT_EQ(EvaluateColorKeys(keys, 1.0f), GetGreenColor());
    // The first key not before 1.5 is the one at 2, and its predecessor is the second key at time
    // 1, so the blend starts from blue and green plays no part.
    EXPECT_EQ(EvaluateColorKeys(keys, 1.5f), LerpPackedColor(blue, GetWhiteColor(), 0.5f));
}

TEST(ColorKey, FindMatchesALinearScan)
{
    ColorKeyList keys;
    for (int i = 0; i < 9; ++i) {
        keys.push_back({static_cast<float>(i * i), 0});
    }
    // Quarter steps are exact in float, and 64 is the last key's time, so the scan below stops
    // inside the list.
    for (float t = 0.25f; t <= 64.0f; t += 0.25f) {
        size_t expected = 0;
        while (keys[expected].time < t) {
            ++expected;
        }
        EXPECT_EQ(FindColorKey(keys, t), expected) << t;
    }
}

TEST(ColorKey, PremultiplyScalesByAlphaAndOptionallyClearsIt)
{
    ColorKeyList keys = {{0, PackColor(255, 128, 10, 128)}, {1, PackColor(200, 200, 200, 0)}};
    ColorKeyList cleared = keys;
    PremultiplyColorKeys(keys, true);
    // Channels scale by alpha / 255: 128 * 128 / 255 is about 64.3, stored as 64.
    EXPECT_EQ(keys[0].colour, PackColor(128, 64, 5, 128));
    EXPECT_EQ(keys[1].colour, PackColor(0, 0, 0, 0));
    PremultiplyColorKeys(cleared, false);
    EXPECT_EQ(cleared[0].colour, PackColor(128, 64, 5, 0));
}

} // namespace
} // namespace zov
