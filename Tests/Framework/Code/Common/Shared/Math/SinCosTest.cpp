#include "SinCos.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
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

#if defined(ZOV_SINCOS_WIDE)
// Four doubles in one register must round every step as two registers of two
// do: the same bits for every angle, at the limit and beyond it.
TEST(SinCos, WideRegisterGivesTheSameBits)
{
    if (!HasAvx()) {
        GTEST_SKIP() << "no AVX";
    }
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float odd[] = {
        0.0f, -0.0f,    kSinCosInlineLimit, std::nextafter(kSinCosInlineLimit, inf), -kSinCosInlineLimit, 1.0e7f, -inf,
        nan,  1.0e-30f, 3.14159265f};
    const auto expectSame = [](const float* angles) {
        __m128 s;
        __m128 c;
        __m128 wideS;
        __m128 wideC;
        SinCos4(_mm_loadu_ps(angles), s, c);
        SinCos4Wide(_mm_loadu_ps(angles), wideS, wideC);
        const __m128i sameS = _mm_cmpeq_epi32(_mm_castps_si128(s), _mm_castps_si128(wideS));
        const __m128i sameC = _mm_cmpeq_epi32(_mm_castps_si128(c), _mm_castps_si128(wideC));
        return _mm_movemask_epi8(_mm_and_si128(sameS, sameC)) == 0xFFFF;
    };
    for (size_t i = 0; i + 4 <= std::size(odd); ++i) {
        EXPECT_TRUE(expectSame(odd + i)) << odd[i];
    }
    for (double a = -2000.0; a <= 2000.0; a += 0.0037) {
        const float x = static_cast<float>(a);
        const float angles[4] = {x, -x * 0.5f, x * 17.0f, std::nextafter(x, 0.0f)};
        ASSERT_TRUE(expectSame(angles)) << x;
    }
}
#endif

} // namespace
} // namespace zov
