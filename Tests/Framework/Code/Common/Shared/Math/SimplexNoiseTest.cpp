/*
 * Checks simplex noise in one, two and three dimensions, and the octave sum built on it. Zeros on
 * lattice points and a table of fixed values pin the function itself, while a long sweep looks for
 * jumps and for values out of range. The remaining tests feed extreme inputs and compare
 * FractalNoise with SimplexNoise01, which maps noise from -1..1 to 0..1. The tests share no state,
 * so their order does not matter.
 */
#include "SimplexNoise.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zov {
namespace {

TEST(SimplexNoise, ZeroOnLatticePoints)
{
    // In one dimension the lattice is the whole numbers.
    for (int a = -3; a <= 3; ++a) {
        EXPECT_EQ(SimplexNoise(static_cast<float>(a)), 0.0f) << a;
    }
    EXPECT_EQ(SimplexNoise01(4.0f), 0.5f);
    // In two and three dimensions the lattice is the skewed one: cell (i, j) sits at
    // (i, j) - (i + j) G. Whole numbers in general are not lattice points there.
    constexpr float kG2 = 0.21132487f;
    constexpr float kG3 = 0.16666667f;
    for (int i = -3; i <= 3; ++i) {
        for (int j = -3; j <= 3; ++j) {
            const float t2 = static_cast<float>(i + j) * kG2;
            // Rounding in the skew leaves the point slightly off the lattice, so this needs a
            // tolerance, unlike the exact checks at the origin below.
            EXPECT_NEAR(SimplexNoise(static_cast<float>(i) - t2, static_cast<float>(j) - t2), 0.0f, 1e-5f)
                << i << "," << j;
            // With this k the sum i + j + k is 2i. For i = 1, j = 0 the point is (1, 0, 1) - 2/6 =
            // (0.667, -0.333, 0.667).
            const int k = i - j;
            const float t3 = static_cast<float>(i + j + k) * kG3;
            const float x = static_cast<float>(i) - t3;
            const float y = static_cast<float>(j) - t3;
            const float z = static_cast<float>(k) - t3;
            EXPECT_NEAR(SimplexNoise(x, y, z), 0.0f, 1e-5f) << i << "," << j << "," << k;
            EXPECT_NEAR(SimplexNoise01(x, y, z), 0.5f, 1e-5f);
        }
    }
    EXPECT_EQ(SimplexNoise(0.0f, 0.0f), 0.0f);
    EXPECT_EQ(SimplexNoise(0.0f, 0.0f, 0.0f), 0.0f);
}

TEST(SimplexNoise, KnownValues)
{
    // 0.395 * 0.75^4 * (8 * 0.5 + 1 * -0.5), from perm[0] = 151 and perm[1] = 160.
    EXPECT_NEAR(SimplexNoise(0.5f), 0.4374f, 1e-4f);
    // A negative input must round down to find its cell: -2.3 lies between -3 and -2, 0.7 past the
    // lower corner.
    EXPECT_NEAR(SimplexNoise(-2.3f), 0.294072f, 1e-4f);
    EXPECT_NEAR(SimplexNoise(7.77f), 0.096073f, 1e-4f);
    EXPECT_NEAR(SimplexNoise(0.25f, 0.0f), -0.328742f, 1e-4f);
    EXPECT_NEAR(SimplexNoise(1.7f, -3.2f), 0.512121f, 1e-4f);
    EXPECT_NEAR(SimplexNoise(-0.4f, 0.9f), 0.459188f, 1e-4f);
    EXPECT_NEAR(SimplexNoise(0.25f, 0.5f, 0.75f), 0.482431f, 1e-4f);
    EXPECT_NEAR(SimplexNoise(1.7f, -3.2f, 4.1f), -0.472539f, 1e-4f);
    EXPECT_NEAR(SimplexNoise(-0.4f, 0.9f, -2.2f), -0.482294f, 1e-4f);
    EXPECT_NEAR(SimplexNoise(0.1f, 0.6f, 0.3f), 0.297129f, 1e-4f);
    // Whole numbers in two dimensions, yet clearly not zero, because (-3, -3) is no point of the
    // skewed lattice.
    EXPECT_NEAR(SimplexNoise(-3.0f, -3.0f), -0.687605f, 1e-4f);
    EXPECT_NEAR(SimplexNoise01(0.5f), (0.4374f + 1.0f) / 2.0f, 1e-4f);
}

TEST(SimplexNoise, SmoothAndBounded)
{
    // A wrong corner choice shows up as a jump between neighbouring samples.
    constexpr float kStep = 0.001f;
    float largest = 0.0f;
    for (int i = 0; i < 4000; ++i) {
        const float x = -7.3f + 0.0137f * static_cast<float>(i);
        const float y = 3.1f - 0.0071f * static_cast<float>(i);
        const float z = 0.7f + 0.0113f * static_cast<float>(i);
        const float n1 = SimplexNoise(x);
        const float n2 = SimplexNoise(x, y);
        const float n3 = SimplexNoise(x, y, z);
        EXPECT_LT(std::fabs(SimplexNoise(x + kStep) - n1), 0.02f) << x;
        EXPECT_LT(std::fabs(SimplexNoise(x + kStep, y + kStep) - n2), 0.05f) << x << "," << y;
        EXPECT_LT(std::fabs(SimplexNoise(x + kStep, y, z + kStep) - n3), 0.05f) << x << "," << y << "," << z;
        largest = std::max({largest, std::fabs(n1), std::fabs(n2), std::fabs(n3)});
    }
    EXPECT_LE(largest, 1.05f);
    // Without this lower bound a function that returned zero everywhere would pass the checks
    // above.
    EXPECT_GT(largest, 0.5f);
}

TEST(SimplexNoise, HugeAndOddInputsDoNotMisbehave)
{
    // These magnitudes do not fit a 32-bit integer, where a plain cast from float would be
    // undefined behaviour.
    EXPECT_TRUE(std::isfinite(SimplexNoise(1e20f)));
    EXPECT_TRUE(std::isfinite(SimplexNoise(-3e9f, 7e12f)));
    EXPECT_TRUE(std::isfinite(SimplexNoise(5e30f, -5e30f, 1e10f)));
    // NaN may come back as NaN or as a finite number; only an infinity fails.
    EXPECT_TRUE(std::isnan(SimplexNoise(std::nanf(""))) || std::isfinite(SimplexNoise(std::nanf(""))));
}

TEST(FractalNoise, NormalisedOctaveSum)
{
    // With one octave the weights sum to 1, so the result must match exactly and the last
    // argument, the persistence, has no effect.
    EXPECT_EQ(FractalNoise(1, 0.37f, 0.5f), SimplexNoise01(0.37f));
    EXPECT_EQ(FractalNoise(1, 0.37f, 1.2f, 0.5f), SimplexNoise01(0.37f, 1.2f));
    EXPECT_EQ(FractalNoise(1, 0.37f, 1.2f, -2.5f, 0.5f), SimplexNoise01(0.37f, 1.2f, -2.5f));

    // Two octaves: (n(x) + p * n(2x)) / (1 + p).
    const float expected = (SimplexNoise01(0.3f) + 0.5f * SimplexNoise01(0.6f)) / 1.5f;
    EXPECT_NEAR(FractalNoise(2, 0.3f, 0.5f), expected, 1e-6f);

    for (int i = 0; i < 100; ++i) {
        const float v = FractalNoise(5, 0.173f * static_cast<float>(i), 0.61f * static_cast<float>(i), 0.6f);
        EXPECT_GE(v, 0.0f);
        EXPECT_LE(v, 1.0f);
    }
    // No octaves would be 0 / 0: the value of no noise instead.
    EXPECT_EQ(FractalNoise(0, 0.3f, 0.5f), 0.5f);
    EXPECT_EQ(FractalNoise(-2, 0.3f, 0.1f, 0.5f), 0.5f);
}

} // namespace
} // namespace zov
