/*
 * Provides three-float vector arithmetic inline, leaving the square root, normalising and the
 * shared zero to out-of-line definitions. The binary operators take their vector operand by value
 * and run the compound operator on that copy, so each formula is written once.
 */
#pragma once

namespace zov {

// 3D float vector. Plain value: trivially copyable, compared member by member.
struct fpVector3
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr fpVector3() = default;
    constexpr fpVector3(float xValue, float yValue, float zValue) : x(xValue), y(yValue), z(zValue) {}

    // (0, 0, 0); a function-local static, safe to use from other static initialisers.
    static const fpVector3& Zero();

    // v * (1 / |v|), or Zero when the length is 0.
    static fpVector3 Normalized(const fpVector3& v);
    static float Dot(const fpVector3& a, const fpVector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

    float Length() const;
    // Avoids the square root: (3, 4, 0) gives 25 where Length gives 5.
    float LengthSquared() const { return x * x + y * y + z * z; }

    constexpr fpVector3 operator-() const { return {-x, -y, -z}; }
    constexpr fpVector3& operator+=(const fpVector3& o)
    {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    constexpr fpVector3& operator-=(const fpVector3& o)
    {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    constexpr fpVector3& operator*=(float s)
    {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    // Divides without testing s, so s must be nonzero for a finite result.
    constexpr fpVector3& operator/=(float s)
    {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }

    friend constexpr fpVector3 operator+(fpVector3 a, const fpVector3& b) { return a += b; }
    friend constexpr fpVector3 operator-(fpVector3 a, const fpVector3& b) { return a -= b; }
    friend constexpr fpVector3 operator*(fpVector3 a, float s) { return a *= s; }
    friend constexpr fpVector3 operator*(float s, fpVector3 a) { return a *= s; }
    friend constexpr fpVector3 operator/(fpVector3 a, float s) { return a /= s; }
    // Members compare as floats: -0 equals 0, and a vector holding a NaN is not equal even to
    // itself.
    friend constexpr bool operator==(const fpVector3&, const fpVector3&) = default;
};

} // namespace zov
