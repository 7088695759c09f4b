/*
 * Implements the length, angle and interpolation arithmetic of the 2D float vector. Normalized and
 * DistanceTo go through Length, and SlerpVector2 uses the lengths to find the angle between its
 * inputs.
 */
#include "fpVector2.h"

#include <algorithm>
#include <cmath>

#include "Angles.h"
#include "iVector2.h"

namespace zov {

fpVector2::fpVector2(const iVector2& v) : x(static_cast<float>(v.x)), y(static_cast<float>(v.y)) {}

const fpVector2& fpVector2::Zero()
{
    static const fpVector2 kZero(0.0f, 0.0f);
    return kZero;
}

bool IsFinite(const fpVector2& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}

const fpVector2& GetOneFpVector2()
{
    static const fpVector2 kOne(1.0f, 1.0f);
    return kOne;
}

float fpVector2::Length() const
{
    return std::sqrt(x * x + y * y);
}

float fpVector2::DistanceTo(const fpVector2& other) const
{
    return (other - *this).Length();
}

fpVector2 fpVector2::Normalized(const fpVector2& v)
{
    const float length = v.Length();
    // A NaN length fails this test too and gives Zero.
    if (length > 0.0f) {
        return {v.x / length, v.y / length};
    }
    return Zero();
}

float fpVector2::GetAngle() const
{
    float a = std::atan2(y, x);
    // (0, -1) comes out of atan2 as -π/2 and becomes 3π/2.
    if (a < 0.0f) {
        a += kTwoPi;
    }
    return a;
}

void fpVector2::SetAngle(float angle)
{
    x = std::cos(angle);
    y = std::sin(angle);
}

void fpVector2::Rotate(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // Both results are computed before either is stored, because turnedY still needs the old x.
    const float turnedX = x * c - y * s;
    const float turnedY = y * c + x * s;
    x = turnedX;
    y = turnedY;
}

bool fpVector2::Equals(const fpVector2& a, const fpVector2& b, float eps)
{
    return std::fabs(a.x - b.x) < eps && std::fabs(a.y - b.y) < eps;
}

fpVector2 SlerpVector2(const fpVector2& a, const fpVector2& b, float t)
{
    constexpr float kEpsilon = 0.00001f;
    const fpVector2 linear = a + (b - a) * t;
    const float lengths = a.Length() * b.Length();
    if (lengths < kEpsilon) {
        return linear;
    }
    // Rounding can push the quotient just past 1, where acos would return NaN.
    const float cosine = std::clamp((a.x * b.x + a.y * b.y) / lengths, -1.0f, 1.0f);
    const float sine = std::sqrt(1.0f - cosine * cosine);
    if (std::fabs(sine) < kEpsilon) {
        return linear;
    }
    const float theta = std::acos(cosine);
    // From (1, 0) to (0, 1) at t = 0.5, theta is π/2 and both weights are 0.707, giving (0.707,
    // 0.707).
    return a * (std::sin((1.0f - t) * theta) / sine) + b * (std::sin(t * theta) / sine);
}

} // namespace zov
