#pragma once

namespace zov {

struct iVector2;

// 2D float vector. Plain value: trivially copyable, compared member by member.
struct fpVector2
{
    float x = 0.0f;
    float y = 0.0f;

    constexpr fpVector2() = default;
    constexpr fpVector2(float xValue, float yValue) : x(xValue), y(yValue) {}
    // Exact: every int32 a caller passes here is a small coordinate.
    explicit fpVector2(const iVector2& v);

    // (0, 0); a function-local static, safe to use from other static initialisers.
    static const fpVector2& Zero();

    // v / |v|, or Zero when the length is 0.
    static fpVector2 Normalized(const fpVector2& v);
    // Strict per-component test: |a.x - b.x| < eps and |a.y - b.y| < eps.
    static bool Equals(const fpVector2& a, const fpVector2& b, float eps);

    float Length() const;
    float LengthSquared() const { return x * x + y * y; }
    // The length of other - this.
    float DistanceTo(const fpVector2& other) const;

    // Angles are radians; positive turns take +x toward +y.
    // atan2(y, x) mapped to [0, 2π): 2π is added to a negative result; (0, 0) gives 0.
    float GetAngle() const;
    // Sets the vector to the unit vector (cos angle, sin angle).
    void SetAngle(float angle);
    // Turns the vector in place: (x cos a - y sin a, y cos a + x sin a).
    void Rotate(float angle);

    constexpr fpVector2 operator-() const { return {-x, -y}; }
    constexpr fpVector2& operator+=(const fpVector2& o)
    {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr fpVector2& operator-=(const fpVector2& o)
    {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr fpVector2& operator*=(float s)
    {
        x *= s;
        y *= s;
        return *this;
    }
    constexpr fpVector2& operator/=(float s)
    {
        x /= s;
        y /= s;
        return *this;
    }

    friend constexpr fpVector2 operator+(fpVector2 a, const fpVector2& b) { return a += b; }
    friend constexpr fpVector2 operator-(fpVector2 a, const fpVector2& b) { return a -= b; }
    friend constexpr fpVector2 operator*(fpVector2 a, float s) { return a *= s; }
    friend constexpr fpVector2 operator*(float s, fpVector2 a) { return a *= s; }
    friend constexpr fpVector2 operator/(fpVector2 a, float s) { return a /= s; }
    friend constexpr bool operator==(const fpVector2&, const fpVector2&) = default;
};

// Neither component is infinite or NaN.
bool IsFinite(const fpVector2& v);

// (1, 1), from a function-local static.
const fpVector2& GetOneFpVector2();

// Spherical interpolation from a (t = 0) to b (t = 1): turns a toward b through the angle
// between them. Falls back to the plain linear blend when either vector is (nearly) zero
// or the two are (nearly) parallel or opposite, where the angle gives no direction.
fpVector2 SlerpVector2(const fpVector2& a, const fpVector2& b, float t);

} // namespace zov
