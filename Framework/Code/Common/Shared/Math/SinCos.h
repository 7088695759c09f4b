#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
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

// Taylor coefficients: (-1)^n / (2n + 1)! and (-1)^n / (2n)!. On |r| <= pi/4
// the first omitted terms are below 3e-9 of the result, a twentieth of a
// float's last place. The series are summed in two halves (Estrin), so each
// angle waits on fewer multiplications in a row.
constexpr double kSin3 = -1.0 / 6.0;
constexpr double kSin5 = 1.0 / 120.0;
constexpr double kSin7 = -1.0 / 5040.0;
constexpr double kSin9 = 1.0 / 362880.0;
constexpr double kCos2 = -1.0 / 2.0;
constexpr double kCos4 = 1.0 / 24.0;
constexpr double kCos6 = -1.0 / 720.0;
constexpr double kCos8 = 1.0 / 40320.0;
constexpr double kCos10 = -1.0 / 3628800.0;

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
    const double z2 = z * z;
    const double s = r + r * z * ((kSin3 + z * kSin5) + z2 * (kSin7 + z * kSin9));
    const double c = 1.0 + z * (((kCos2 + z * kCos4) + z2 * (kCos6 + z * kCos8)) + z2 * z2 * kCos10);
    const double sinValue = (quadrant & 1u) != 0 ? c : s;
    const double cosValue = (quadrant & 1u) != 0 ? s : c;
    sine = static_cast<float>((quadrant & 2u) != 0 ? -sinValue : sinValue);
    cosine = static_cast<float>(((quadrant + 1u) & 2u) != 0 ? -cosValue : cosValue);
}

#if defined(__SSE2__)
// The series of two angles (as doubles) within the limit: sine and cosine
// of the reduced r, and the shifted multiple whose low bits are the quadrant.
inline void SinCosSeries(__m128d x, __m128d& sine, __m128d& cosine, __m128d& shifted)
{
    shifted = _mm_add_pd(_mm_mul_pd(x, _mm_set1_pd(kTwoOverPi)), _mm_set1_pd(kRoundShift));
    const __m128d k = _mm_sub_pd(shifted, _mm_set1_pd(kRoundShift));
    const __m128d r = _mm_sub_pd(_mm_sub_pd(x, _mm_mul_pd(k, _mm_set1_pd(kHalfPiHigh))),
                                 _mm_mul_pd(k, _mm_set1_pd(kHalfPiLow)));
    const __m128d z = _mm_mul_pd(r, r);
    const __m128d z2 = _mm_mul_pd(z, z);
    // a + z b, the pairs of terms the halves are made of.
    const auto pair = [&z](double a, double b) { return _mm_add_pd(_mm_set1_pd(a), _mm_mul_pd(z, _mm_set1_pd(b))); };
    const __m128d sinSeries = _mm_add_pd(pair(kSin3, kSin5), _mm_mul_pd(z2, pair(kSin7, kSin9)));
    sine = _mm_add_pd(r, _mm_mul_pd(_mm_mul_pd(r, z), sinSeries));
    const __m128d cosSeries = _mm_add_pd(_mm_add_pd(pair(kCos2, kCos4), _mm_mul_pd(z2, pair(kCos6, kCos8))),
                                         _mm_mul_pd(_mm_mul_pd(z2, z2), _mm_set1_pd(kCos10)));
    cosine = _mm_add_pd(_mm_set1_pd(1.0), _mm_mul_pd(z, cosSeries));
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

#if defined(__SSE2__)
namespace sincos_detail {

// The end of SinCos4 from the series rounded to float (sp, cp) and the low
// words of the shifted multiples (q): the quadrant's swap and signs, then the
// library for the angles marked in outside.
inline void FinishSinCos4(__m128 angles, int outside, __m128 sp, __m128 cp, __m128i q, __m128& sines, __m128& cosines)
{
    const __m128i one = _mm_set1_epi32(1);
    const __m128i two = _mm_set1_epi32(2);
    // Odd quadrants swap sine and cosine (taking the sign after rounding
    // is the same as before it).
    const __m128 swap = _mm_castsi128_ps(_mm_cmpeq_epi32(_mm_and_si128(q, one), one));
    const __m128 sinValue = _mm_or_ps(_mm_and_ps(swap, cp), _mm_andnot_ps(swap, sp));
    const __m128 cosValue = _mm_or_ps(_mm_and_ps(swap, sp), _mm_andnot_ps(swap, cp));
    // Bit 1 of k negates the sine, bit 1 of k + 1 the cosine: moved to the sign bit.
    sines = _mm_xor_ps(sinValue, _mm_castsi128_ps(_mm_slli_epi32(_mm_and_si128(q, two), 30)));
    cosines = _mm_xor_ps(cosValue, _mm_castsi128_ps(_mm_slli_epi32(_mm_and_si128(_mm_add_epi32(q, one), two), 30)));
    if (outside != 0) {
        alignas(16) float a[4];
        alignas(16) float s[4];
        alignas(16) float c[4];
        _mm_store_ps(a, angles);
        _mm_store_ps(s, sines);
        _mm_store_ps(c, cosines);
        for (int i = 0; i < 4; ++i) {
            if ((outside & (1 << i)) != 0) {
                s[i] = std::sin(a[i]);
                c[i] = std::cos(a[i]);
            }
        }
        sines = _mm_load_ps(s);
        cosines = _mm_load_ps(c);
    }
}

// Lanes beyond the limit, infinities and NaNs (not-less-or-equal is also
// true for NaN), as a mask of four bits.
inline int OutsideInlineLimit(__m128 angles)
{
    const __m128 magnitude = _mm_andnot_ps(_mm_set1_ps(-0.0f), angles);
    return _mm_movemask_ps(_mm_cmpnle_ps(magnitude, _mm_set1_ps(kSinCosInlineLimit)));
}

} // namespace sincos_detail

// Sines and cosines of four angles (radians) in one register.
inline void SinCos4(__m128 angles, __m128& sines, __m128& cosines)
{
    const int outside = sincos_detail::OutsideInlineLimit(angles);
    __m128d s01;
    __m128d c01;
    __m128d k01;
    __m128d s23;
    __m128d c23;
    __m128d k23;
    sincos_detail::SinCosSeries(_mm_cvtps_pd(angles), s01, c01, k01);
    sincos_detail::SinCosSeries(_mm_cvtps_pd(_mm_movehl_ps(angles, angles)), s23, c23, k23);
    const __m128 sp = _mm_movelh_ps(_mm_cvtpd_ps(s01), _mm_cvtpd_ps(s23));
    const __m128 cp = _mm_movelh_ps(_mm_cvtpd_ps(c01), _mm_cvtpd_ps(c23));
    // The quadrant of each angle: the low words of the shifted multiples.
    const __m128i q = _mm_castps_si128(_mm_shuffle_ps(_mm_castpd_ps(k01), _mm_castpd_ps(k23), _MM_SHUFFLE(2, 0, 2, 0)));
    sincos_detail::FinishSinCos4(angles, outside, sp, cp, q, sines, cosines);
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define ZOV_SINCOS_WIDE 1
// SinCos4 for callers compiled for AVX: the four series in one register of
// four doubles, the same operations lane by lane, so the same floats. Call it
// only where the processor has AVX.
__attribute__((target("avx"))) inline void SinCos4Wide(__m128 angles, __m128& sines, __m128& cosines)
{
    using namespace sincos_detail;
    const int outside = OutsideInlineLimit(angles);
    const __m256d x = _mm256_cvtps_pd(angles);
    const __m256d shifted = _mm256_add_pd(_mm256_mul_pd(x, _mm256_set1_pd(kTwoOverPi)), _mm256_set1_pd(kRoundShift));
    const __m256d k = _mm256_sub_pd(shifted, _mm256_set1_pd(kRoundShift));
    const __m256d r = _mm256_sub_pd(_mm256_sub_pd(x, _mm256_mul_pd(k, _mm256_set1_pd(kHalfPiHigh))),
                                    _mm256_mul_pd(k, _mm256_set1_pd(kHalfPiLow)));
    const __m256d z = _mm256_mul_pd(r, r);
    const __m256d z2 = _mm256_mul_pd(z, z);
    // a + z b, the pairs of terms the halves are made of (written out: a
    // lambda would not be compiled for AVX).
    const __m256d sin35 = _mm256_add_pd(_mm256_set1_pd(kSin3), _mm256_mul_pd(z, _mm256_set1_pd(kSin5)));
    const __m256d sin79 = _mm256_add_pd(_mm256_set1_pd(kSin7), _mm256_mul_pd(z, _mm256_set1_pd(kSin9)));
    const __m256d cos24 = _mm256_add_pd(_mm256_set1_pd(kCos2), _mm256_mul_pd(z, _mm256_set1_pd(kCos4)));
    const __m256d cos68 = _mm256_add_pd(_mm256_set1_pd(kCos6), _mm256_mul_pd(z, _mm256_set1_pd(kCos8)));
    const __m256d sinSeries = _mm256_add_pd(sin35, _mm256_mul_pd(z2, sin79));
    const __m256d sine = _mm256_add_pd(r, _mm256_mul_pd(_mm256_mul_pd(r, z), sinSeries));
    const __m256d cosSeries = _mm256_add_pd(_mm256_add_pd(cos24, _mm256_mul_pd(z2, cos68)),
                                            _mm256_mul_pd(_mm256_mul_pd(z2, z2), _mm256_set1_pd(kCos10)));
    const __m256d cosine = _mm256_add_pd(_mm256_set1_pd(1.0), _mm256_mul_pd(z, cosSeries));
    const __m256 words = _mm256_castpd_ps(shifted);
    const __m128i q = _mm_castps_si128(
        _mm_shuffle_ps(_mm256_castps256_ps128(words), _mm256_extractf128_ps(words, 1), _MM_SHUFFLE(2, 0, 2, 0)));
    FinishSinCos4(angles, outside, _mm256_cvtpd_ps(sine), _mm256_cvtpd_ps(cosine), q, sines, cosines);
}

// True when the processor runs AVX instructions.
inline bool HasAvx()
{
    static const bool has = __builtin_cpu_supports("avx") != 0;
    return has;
}
#endif
#endif

// Sines and cosines of four angles (radians); the outputs may not overlap the input.
inline void SinCos4(const float* angles, float* sines, float* cosines)
{
#if defined(__SSE2__)
    __m128 s;
    __m128 c;
    SinCos4(_mm_loadu_ps(angles), s, c);
    _mm_storeu_ps(sines, s);
    _mm_storeu_ps(cosines, c);
#else
    for (int i = 0; i < 4; ++i) {
        SinCos(angles[i], sines[i], cosines[i]);
    }
#endif
}

} // namespace zov
