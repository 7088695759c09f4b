#include "NumericUtilities.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zov {

namespace {

// Bitwise digit-by-digit square root: floor root, remainder left in value.
uint64_t FloorSqrt(uint64_t& value)
{
    uint64_t result = 0;
    uint64_t bit = uint64_t{1} << 62;
    while (bit > value) {
        bit >>= 2;
    }
    while (bit != 0) {
        if (value >= result + bit) {
            value -= result + bit;
            result = (result >> 1) + bit;
        } else {
            result >>= 1;
        }
        bit >>= 2;
    }
    return result;
}

// Rounds to nearest: the root r rounds up when value - r*r > r.
uint64_t RoundedSqrt(uint64_t value)
{
    uint64_t remainder = value;
    const uint64_t root = FloorSqrt(remainder);
    return remainder > root ? root + 1 : root;
}

} // namespace

const int32_t& ZeroIntConstant()
{
    static const int32_t kZero = 0;
    return kZero;
}

uint32_t IntegerSqrt(uint32_t value)
{
    return static_cast<uint32_t>(RoundedSqrt(value));
}

uint32_t IntegerSqrt64(uint64_t value)
{
    // The rounded root of the top few 64-bit values is 2^32; keep it in range.
    return static_cast<uint32_t>(std::min<uint64_t>(RoundedSqrt(value), std::numeric_limits<uint32_t>::max()));
}

int32_t CommonMultiple(int32_t a, int32_t b)
{
    if (a == 1 || a == b) {
        return b;
    }
    if (b == 1) {
        return a;
    }
    const int32_t larger = std::max(a, b);
    const int32_t smaller = std::min(a, b);
    // Nothing is a multiple of 0; the product below is then 0.
    if (smaller != 0 && larger % smaller == 0) {
        return larger;
    }
    return static_cast<int32_t>(static_cast<int64_t>(a) * static_cast<int64_t>(b));
}

fpVector2 Pow60Pair(float base, float exponent)
{
    if (exponent == 0.0f) {
        return {1.0f, 1.0f};
    }
    const float v =
        static_cast<float>(std::pow(std::pow(static_cast<double>(base), 60.0), static_cast<double>(exponent)));
    return {v, v};
}

} // namespace zov
