#pragma once

#include "Entity.h"
#include "EntityRegistry.h"
#include "WorldState.h"

#include <unordered_set>

namespace zov::fuzz {

// What must hold between any two updates of a loaded world: nothing left pending,
// and every registered entity filed once, under its own id.
inline bool WorldIsSettled(const WorldState& world)
{
    if (!world.m_pendingAdditions.empty() || !world.m_pendingRemovals.empty()) {
        return false;
    }
    std::unordered_set<const Entity*> seen;
    for (const auto& [id, entity] : world.GetRegistry().GetAll()) {
        if (entity->m_id != id || !seen.insert(entity).second) {
            return false;
        }
    }
    return true;
}

} // namespace zov::fuzz
