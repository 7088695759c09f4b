#pragma once

#include "fpVector2.h"
#include "iVector2.h"

#include <cstdint>

namespace zov {

// The eight directions of the tile outline (y points down): 0 left, 1 up, 2 right,
// 3 down, 4 up-left, 5 up-right, 6 down-right, 7 down-left. A side of a cell is named
// by the direction it faces.
constexpr int32_t kOutlineDirectionCount = 8;

constexpr bool IsDiagonalOutlineDirection(int32_t direction)
{
    return direction >= 4 && direction < kOutlineDirectionCount;
}

// The step to the neighbouring cell in that direction; (0, 0) for any other number.
iVector2 GetOutlineDirectionOffset(int32_t direction);
// The offset normalized (a diagonal gives (+-0.7071, +-0.7071)); (0, 0) for any other number.
fpVector2 GetOutlineDirectionVector(int32_t direction);

} // namespace zov
