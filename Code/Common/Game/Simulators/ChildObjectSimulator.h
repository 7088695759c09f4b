#pragma once

#include "ConnectionTag.h"
#include "mapped_const_string_ref.h"

#include <cstdint>
#include <vector>

namespace zov {

class Entity;
class GameObject;
class Simulator;
class WorldState;

// Spawns the child objects a game object's definition lists and keeps each child on a
// bone of its parent's character. The world's child-object registry (child id to parent
// id and bone) is the only state that outlives an update and is saved with the world;
// a child whose parent's character or bone is gone is removed at the next update.
// Main thread only.
class ChildObjectSimulator
{
public:
    // Both outlive the member. Listens to the world's entity-added event.
    ChildObjectSimulator(Simulator& simulator, WorldState& world);
    ~ChildObjectSimulator();
    ChildObjectSimulator(const ChildObjectSimulator&) = delete;
    ChildObjectSimulator& operator=(const ChildObjectSimulator&) = delete;

    // Spawns the requested children, then places every registered child on its bone.
    void Update();

    // A new game object (not one read from a save) gets its "SpawnAtStart" children.
    void OnEntityAdded(Entity& entity);
    // Spawns the parent's listed children (only the "SpawnAtStart" ones when asked),
    // each with the parent's faction, and registers them.
    void SpawnChildObjects(GameObject& parent, bool atStartOnly);
    void RegisterChild(Entity& child, uint32_t parentId, mapped_const_string_ref bone);
    // Some registered child names the entity as its parent.
    bool HasChildObjects(const Entity& entity) const;
    // The parent's children are spawned at the next update (the spawning action).
    void RequestChildObjects(uint32_t parentId);

private:
    Simulator& m_simulator;
    WorldState& m_world;
    std::vector<uint32_t> m_pending;
    EventConnections m_connections;
};

} // namespace zov
