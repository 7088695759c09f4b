#include "RigidCharacterSimulator.h"

namespace zov {

bool RigidCharacterSimulator::RayCastParts(uint32_t, const fpVector2&, const fpVector2&, PartRayHit&, int32_t) const
{
    return false;
}

} // namespace zov
