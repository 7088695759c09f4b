#pragma once

#include "PatchEntityFootprint.h"
#include "Patchset.h"
#include "fpVector2.h"

namespace zov {

// One patch entity as the level generator places it: the entity of the level data, the
// offset of the patch in the ship (world units) and the footprint it occupies there.
struct PatchEntityPlacement
{
    // Owned by its patchset, which outlives the generation.
    const Patchset::CustomEntity* m_entity = nullptr;
    fpVector2 m_offset;
    PatchEntityFootprint m_footprint;
};

// Fills the placement's footprint from the entity's definition name, properties and
// placed position, and returns the entity. An entity with an empty definition name is
// returned without a footprint; without an entity it returns null and changes nothing.
const Patchset::CustomEntity* ComputePatchEntityFootprint(PatchEntityPlacement& placement);

// The entity's position plus the placement's offset. The placement must have an entity.
fpVector2 GetPlacedPosition(const PatchEntityPlacement& placement);

} // namespace zov
