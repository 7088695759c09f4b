/*
 * Joins a patch entity with the offset of its patch and passes the resulting position, definition
 * name and properties to ComputeEntityFootprint.
 */
#include "PatchEntityPlacement.h"

#include "Assert.h"

namespace zov {

const Patchset::CustomEntity* ComputePatchEntityFootprint(PatchEntityPlacement& placement)
{
    const Patchset::CustomEntity* entity = placement.m_entity;
    // The null test also guards GetPlacedPosition, which asserts that an entity is present.
    if (entity && !entity->definition.empty()) {
        ComputeEntityFootprint(entity->definition.c_str(), &entity->properties, GetPlacedPosition(placement),
                               placement.m_footprint);
    }
    return entity;
}

fpVector2 GetPlacedPosition(const PatchEntityPlacement& placement)
{
    ASSERT_PROGRAMMER(placement.m_entity != nullptr, "GetPlacedPosition: the placement has no patch entity");
    return placement.m_entity->position + placement.m_offset;
}

} // namespace zov
