#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zov {

// Sine and cosine of float angles, inline and for four angles at a time, so
// that a loop placing rotated quads keeps them in registers instead of
// calling the library twice per angle.
//
// The angle is reduced to r in [-pi/4, pi/4] about the nearest multiple k of
// pi/2 and both series are summed in double, then rounded once to float: each
// result is within one unit in the last place of the true value (the library's
// answer, almost always the same float). Angles of magnitude above
// kSinCosInlineLimit, infinities and NaNs take std::sin and std::cos.
constexpr float kSinCosInlineLimit = 65536.0f;

namespace sincos_detail {

// pi/2 in two parts: the first has its low bits zero, so k times it is exact
// for every k the limit allows.
constexpr double kHalfPiHigh = 1.57079632673412561417;
constexpr double kHalfPiLow = 6.07710050650619224932e-11;
constexpr double kTwoOverPi = 0.636619772367581343076;
// Adding it rounds a double below 2^51 to an integer held in the low mantissa bits.
constexpr double kRoundShift = 6755399441055744.0; // 1.5 x 2^52

// Taylor coefficients: (-1)^n / (2n + 1)! and (-1)^n / (2n)!; on |r| <= pi/4
// the first omitted terms are below 1e-13 of the result.
constexpr double kSin3 = -1.0 / 6.0;
constexpr double kSin5 = 1.0 / 120.0;
constexpr double kSin7 = -1.0 / 5040.0;
constexpr double kSin9 = 1.0 / 362880.0;
constexpr double kSin11 = -1.0 / 39916800.0;
constexpr double kSin13 = 1.0 / 6227020800.0;
constexpr double kCos2 = -1.0 / 2.0;
constexpr double kCos4 = 1.0 / 24.0;
constexpr double kCos6 = -1.0 / 720.0;
constexpr double kCos8 = 1.0 / 40320.0;
constexpr double kCos10 = -1.0 / 3628800.0;
constexpr double kCos12 = 1.0 / 479001600.0;
constexpr double kCos14 = -1.0 / 87178291200.0;

// One angle within the limit, the same steps as the vector code.
inline void SinCosReduced(float angle, float& sine, float& cosine)
{
    const double x = angle;
    const double shifted = x * kTwoOverPi + kRoundShift;
    const double k = shifted - kRoundShift;
    int64_t bits = 0;
    static_assert(sizeof(bits) == sizeof(shifted));
    std::memcpy(&bits, &shifted, sizeof(bits));
    const auto quadrant = static_cast<uint32_t>(bits) & 3u;
    const double r = (x - k * kHalfPiHigh) - k * kHalfPiLow;
    const double z = r * r;
    const double s =
        r + r * z * (kSin3 + z * (kSin5 + z * (kSin7 + z * (kSin9 + z * (kSin11 + z * kSin13)))));
    const double c =
        1.0 + z * (kCos2 + z * (kCos4 + z * (kCos6 + z * (kCos8 + z * (kCos10 + z * (kCos12 + z * kCos14))))));
    const double sinValue = (quadrant & 1u) != 0 ? c : s;
    const double cosValue = (quadrant & 1u) != 0 ? s : c;
    sine = static_cast<float>((quadrant & 2u) != 0 ? -sinValue : sinValue);
    cosine = static_cast<float>(((quadrant + 1u) & 2u) != 0 ? -cosValue : cosValue);
}

#if defined(__SSE2__)
// Two angles (as doubles) within the limit.
inline void SinCosPair(__m128d x, __m128d& sine, __m128d& cosine)
{
    const __m128d shifted = _mm_add_pd(_mm_mul_pd(x, _mm_set1_pd(kTwoOverPi)), _mm_set1_pd(kRoundShift));
    const __m128d k = _mm_sub_pd(shifted, _mm_set1_pd(kRoundShift));
    const __m128d r = _mm_sub_pd(_mm_sub_pd(x, _mm_mul_pd(k, _mm_set1_pd(kHalfPiHigh))),
                                 _mm_mul_pd(k, _mm_set1_pd(kHalfPiLow)));
    const __m128d z = _mm_mul_pd(r, r);
    const auto step = [&z](__m128d acc, double coefficient) {
        return _mm_add_pd(_mm_set1_pd(coefficient), _mm_mul_pd(z, acc));
    };
    __m128d sp = step(_mm_set1_pd(kSin13), kSin11);
    sp = step(sp, kSin9);
    sp = step(sp, kSin7);
    sp = step(sp, kSin5);
    sp = step(sp, kSin3);
    sp = _mm_add_pd(r, _mm_mul_pd(_mm_mul_pd(r, z), sp));
    __m128d cp = step(_mm_set1_pd(kCos14), kCos12);
    cp = step(cp, kCos10);
    cp = step(cp, kCos8);
    cp = step(cp, kCos6);
    cp = step(cp, kCos4);
    cp = step(cp, kCos2);
    cp = _mm_add_pd(_mm_set1_pd(1.0), _mm_mul_pd(z, cp));

    // The quadrant is in the low bits of each shifted lane.
    const __m128i q = _mm_castpd_si128(shifted);
    const __m128i one = _mm_set1_epi64x(1);
    const __m128i two = _mm_set1_epi64x(2);
    // Odd quadrants swap sine and cosine: all ones where bit 0 is set.
    const __m128d swap = _mm_castsi128_pd(_mm_sub_epi64(_mm_setzero_si128(), _mm_and_si128(q, one)));
    const __m128d sinValue = _mm_or_pd(_mm_and_pd(swap, cp), _mm_andnot_pd(swap, sp));
    const __m128d cosValue = _mm_or_pd(_mm_and_pd(swap, sp), _mm_andnot_pd(swap, cp));
    // Bit 1 of k negates the sine, bit 1 of k + 1 the cosine: moved to the sign bit.
    const __m128d sinSign = _mm_castsi128_pd(_mm_slli_epi64(_mm_and_si128(q, two), 62));
    const __m128d cosSign = _mm_castsi128_pd(_mm_slli_epi64(_mm_and_si128(_mm_add_epi64(q, one), two), 62));
    sine = _mm_xor_pd(sinValue, sinSign);
    cosine = _mm_xor_pd(cosValue, cosSign);
}
#endif

} // namespace sincos_detail

// Sine and cosine of one angle (radians).
inline void SinCos(float angle, float& sine, float& cosine)
{
    if (std::fabs(angle) <= kSinCosInlineLimit) {
        sincos_detail::SinCosReduced(angle, sine, cosine);
    } else {
        sine = std::sin(angle);
        cosine = std::cos(angle);
    }
}

// Sines and cosines of four angles (radians); the outputs may not overlap the input.
inline void SinCos4(const float* angles, float* sines, float* cosines)
{
#if defined(__SSE2__)
    const __m128 a = _mm_loadu_ps(angles);
    const __m128 magnitude = _mm_andnot_ps(_mm_set1_ps(-0.0f), a);
    // Not-less-or-equal is also true for NaN.
    const int outside = _mm_movemask_ps(_mm_cmpnle_ps(magnitude, _mm_set1_ps(kSinCosInlineLimit)));
    __m128d s01;
    __m128d c01;
    __m128d s23;
    __m128d c23;
    sincos_detail::SinCosPair(_mm_cvtps_pd(a), s01, c01);
    sincos_detail::SinCosPair(_mm_cvtps_pd(_mm_movehl_ps(a, a)), s23, c23);
    _mm_storeu_ps(sines, _mm_movelh_ps(_mm_cvtpd_ps(s01), _mm_cvtpd_ps(s23)));
    _mm_storeu_ps(cosines, _mm_movelh_ps(_mm_cvtpd_ps(c01), _mm_cvtpd_ps(c23)));
    if (outside != 0) {
        for (int i = 0; i < 4; ++i) {
            if ((outside & (1 << i)) != 0) {
                sines[i] = std::sin(angles[i]);
                cosines[i] = std::cos(angles[i]);
            }
        }
    }
#else
    for (int i = 0; i < 4; ++i) {
        SinCos(angles[i], sines[i], cosines[i]);
    }
#endif
}

} // namespace zov
