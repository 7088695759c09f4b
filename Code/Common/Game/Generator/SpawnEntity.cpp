/*
 * Works out where a spawned entity stands and its footprint there, from a patch entity or else a
 * script entity.
 */
#include "SpawnEntity.h"

namespace zov {

fpVector2 SpawnEntity::GetPosition() const
{
    if (m_entity == nullptr) {
        return m_offset;
    }
    return m_entity->position + m_offset;
}

void SpawnEntity::Resolve()
{
    // Reset first, so a record with neither entity does not keep a stale footprint.
    m_footprint = PatchEntityFootprint{};
    if (m_entity == nullptr) {
        if (m_scriptEntity != nullptr) {
            ComputeEntityFootprint(m_scriptEntity->definition.c_str(), &m_scriptEntity->properties, GetPosition(),
                                   m_footprint);
        }
        return;
    }
    ComputeEntityFootprint(m_entity->definition.c_str(), &m_entity->properties, GetPosition(), m_footprint);
}

} // namespace zov
