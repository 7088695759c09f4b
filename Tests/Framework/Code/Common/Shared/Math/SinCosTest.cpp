#include "SinCos.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace zov {
namespace {

// Distance in units in the last place; -0 and +0 are one value.
int64_t UlpDistance(float a, float b)
{
    const auto ordered = [](float f) {
        int32_t bits = 0;
        std::memcpy(&bits, &f, sizeof(bits));
        return bits < 0 ? static_cast<int64_t>(std::numeric_limits<int32_t>::min()) - bits
                        : static_cast<int64_t>(bits);
    };
    const int64_t d = ordered(a) - ordered(b);
    return d < 0 ? -d : d;
}

// Every angle a sprite, particle or character turns by lies well inside
// +-1000 radians; the sweep steps through it densely, each step's four lanes
// spread over the range, with a finer pass where the results are smallest.
TEST(SinCos, WithinTwoUlpOfTheLibraryOverADenseSweep)
{
    struct Range
    {
        double from;
        double to;
        double step;
    };
    const Range ranges[] = {
        {-1000.0, 1000.0, 0.0013}, {-10.0, 10.0, 1e-5}, {-0.01, 0.01, 1e-7}, {1.5607963, 1.5807963, 1e-7}};
    int64_t worst = 0;
    float worstAngle = 0.0f;
    for (const Range& range : ranges) {
        for (double a = range.from; a <= range.to; a += range.step) {
            const float x = static_cast<float>(a);
            const float angles[4] = {x, -x, x * 0.25f, std::nextafter(x, 0.0f)};
            float sines[4];
            float cosines[4];
            SinCos4(angles, sines, cosines);
            for (int i = 0; i < 4; ++i) {
                const int64_t d = std::max(UlpDistance(sines[i], std::sin(angles[i])),
                                           UlpDistance(cosines[i], std::cos(angles[i])));
                if (d > worst) {
                    worst = d;
                    worstAngle = angles[i];
                }
            }
        }
    }
    EXPECT_LE(worst, 2) << "at " << worstAngle;
}

TEST(SinCos, OneAngleAndFourAnglesAgree)
{
    const float angles[4] = {0.5f, -2.75f, 100.125f, 3.14159265f};
    float sines[4];
    float cosines[4];
    SinCos4(angles, sines, cosines);
    for (int i = 0; i < 4; ++i) {
        float s = 0.0f;
        float c = 0.0f;
        SinCos(angles[i], s, c);
        EXPECT_EQ(s, sines[i]) << angles[i];
        EXPECT_EQ(c, cosines[i]) << angles[i];
    }
}

// Past the limit, and for values that are no angle, the library answers.
TEST(SinCos, AnglesOutsideTheLimitTakeTheLibrary)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float angles[4] = {1.0e7f, -3.0e30f, inf, std::numeric_limits<float>::quiet_NaN()};
    float sines[4];
    float cosines[4];
    SinCos4(angles, sines, cosines);
    EXPECT_EQ(sines[0], std::sin(angles[0]));
    EXPECT_EQ(cosines[0], std::cos(angles[0]));
    EXPECT_EQ(sines[1], std::sin(angles[1]));
    EXPECT_EQ(cosines[1], std::cos(angles[1]));
    for (int i = 2; i < 4; ++i) {
        EXPECT_TRUE(std::isnan(sines[i])) << i;
        EXPECT_TRUE(std::isnan(cosines[i])) << i;
    }
}

} // namespace
} // namespace zov
