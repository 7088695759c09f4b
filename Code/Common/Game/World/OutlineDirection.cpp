/*
 * Looks up the cell step for a direction number in a fixed table and derives the unit vector from
 * that same step, so the two agree.
 */
#include "OutlineDirection.h"

namespace zov {

iVector2 GetOutlineDirectionOffset(int32_t direction)
{
    static constexpr iVector2 kOffsets[kOutlineDirectionCount] = {{-1, 0},  {0, -1}, {1, 0}, {0, 1},
                                                                  {-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    if (direction < 0 || direction >= kOutlineDirectionCount) {
        return {0, 0};
    }
    return kOffsets[direction];
}

fpVector2 GetOutlineDirectionVector(int32_t direction)
{
    return fpVector2::Normalized(fpVector2(GetOutlineDirectionOffset(direction)));
}

} // namespace zov
