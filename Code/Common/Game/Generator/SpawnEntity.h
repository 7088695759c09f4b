#pragma once

#include "PatchEntityFootprint.h"
#include "Patchset.h"
#include "fpVector2.h"

#include <cstdint>
#include <memory>

namespace zov {

// One entity the ship spawning is to create: a patch entity, a placeholder's
// replacement, a patch's script entity or an entity added by the entity generator.
// The level generator fills the list; the entity generator and the ship spawning read
// and extend it.
struct SpawnEntity
{
    // The entity to spawn; null for script entities. Either shares the patch layer it
    // lives in or is the record's own copy (placeholders, generated entities).
    std::shared_ptr<const Patchset::CustomEntity> m_entity;
    // The patch's script entity; null for every other record.
    std::shared_ptr<const Patchset::ScriptEntity> m_scriptEntity;
    // The stamp it came from, null for generated entities. Points into a layer of the
    // tile map, valid while the map's layers and their source lists are unchanged.
    const SourceLayer* m_placement = nullptr;
    // World offset added to the entity's own position.
    fpVector2 m_offset;
    int32_t m_roomId = 0;
    // The placement's room id, kept when m_roomId is set from the tile under the entity.
    int32_t m_placementRoomId = 0;
    // Resolved from the definition name, properties and position (entity's + offset).
    PatchEntityFootprint m_footprint;
    // Set by the entity generator.
    int32_t m_requestTag = 0;
    int32_t m_objectiveIndex = -1;
    bool m_removed = false;
    bool m_generated = false;
    // The entity's scale; the sign of x is the facing.
    fpVector2 m_scale{1.0f, 1.0f};
    // A door to be spawned locked.
    bool m_locked = false;
    // The campaign's master-loot slot this object stands for; negative when none.
    int32_t m_masterLootIndex = -1;

    // The entity's position plus the offset; the origin for a script entity.
    fpVector2 GetPosition() const;
    // Resolves m_footprint again, after the entity or offset changed.
    void Resolve();
};

} // namespace zov
