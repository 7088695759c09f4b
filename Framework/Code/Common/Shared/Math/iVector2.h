#pragma once

#include <cstdint>

namespace zov {

struct fpVector2;

// 2D integer vector (tile coordinates, pixel sizes).
struct iVector2
{
    int32_t x = 0;
    int32_t y = 0;

    constexpr iVector2() = default;
    constexpr iVector2(int32_t xValue, int32_t yValue) : x(xValue), y(yValue) {}
    // Truncates each member toward zero.
    explicit iVector2(const fpVector2& v);

    // sqrt(float(x*x + y*y)); the sum of squares is taken in 32-bit integers, so only
    // vectors with that sum inside the int32 range have a meaningful length.
    float Length() const;

    constexpr iVector2& operator+=(const iVector2& o)
    {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr iVector2& operator-=(const iVector2& o)
    {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    friend constexpr iVector2 operator+(iVector2 a, const iVector2& b) { return a += b; }
    friend constexpr iVector2 operator-(iVector2 a, const iVector2& b) { return a -= b; }
    constexpr iVector2 operator-() const { return {-x, -y}; }
    friend constexpr bool operator==(const iVector2&, const iVector2&) = default;
};

// (0, 0), from a function-local static.
const iVector2& GetZeroIVector2();

} // namespace zov
