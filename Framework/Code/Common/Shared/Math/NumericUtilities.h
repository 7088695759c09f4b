#pragma once

#include <cstdint>

#include "fpVector2.h"

namespace zov {

// 0, from a function-local static.
const int32_t& ZeroIntConstant();

// Square root rounded to the nearest integer (3 -> 2, 8 -> 3, 99 -> 10), 0 for 0.
uint32_t IntegerSqrt(uint32_t value);
uint32_t IntegerSqrt64(uint64_t value);

// b when a is 1 or a == b; a when b is 1; the larger when it is a multiple of the
// smaller; otherwise a * b.
int32_t CommonMultiple(int32_t a, int32_t b);

// (v, v) with v = pow(pow(base, 60), exponent) in double precision; (1, 1) when
// exponent is 0.
fpVector2 Pow60Pair(float base, float exponent);

} // namespace zov
