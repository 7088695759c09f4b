#pragma once

#include "Entity.h"
#include "EntityRegistry.h"
#include "FrameTime.h"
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

// Plays updates frames of 1/30 s through update(frame), which returns the world it
// updated; false as soon as that world is not settled after a frame.
template <class Update>
bool UpdatesKeepWorldSettled(int updates, Update&& update)
{
    FrameTime frame;
    frame.m_step = 1.0f / 30.0f;
    for (int i = 0; i < updates; ++i) {
        frame.m_totalTime += frame.m_step;
        const WorldState& world = update(static_cast<const FrameTime&>(frame));
        if (!WorldIsSettled(world)) {
            return false;
        }
    }
    return true;
}

} // namespace zov::fuzz
