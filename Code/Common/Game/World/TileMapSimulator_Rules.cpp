#include "Entity.h"
#include "TileMap.h"
#include "TileMapSimulator.h"
#include "WorldState.h"

namespace zov {

// The calls into the sibling rule simulators. Without a Simulator (tools, tests of the
// world alone) there is no one to tell, and they do nothing, apart from the removal,
// which the world's pending list holds.

void TileMapSimulator::RemoveEntityLater(Entity& entity)
{
    if (entity.GetRemovalState() == 0) {
        entity.RequestRemoval(1);
        m_world->m_pendingRemovals.push_back(&entity);
    }
}

void TileMapSimulator::FlushRemovals() {}

void TileMapSimulator::SendAnimationEvent(const char* name)
{
    (void)name;
}

void TileMapSimulator::EndEncounter() {}

void TileMapSimulator::SetDoorOpen(GameObject& door, bool open)
{
    (void)door;
    (void)open;
}

void TileMapSimulator::ShakePhysics(const fpVector2& force, uint32_t mask)
{
    (void)force;
    (void)mask;
}

void TileMapSimulator::CopyChains(TileMap& source, TileMap& target)
{
    (void)source;
    (void)target;
}

void TileMapSimulator::RemoveChains(TileMap& tileMap)
{
    (void)tileMap;
}

void TileMapSimulator::InvalidateMovement() {}

void TileMapSimulator::ActivateAlertedActors() {}

void TileMapSimulator::ShareKnownTarget(uint32_t actorId)
{
    (void)actorId;
}

bool TileMapSimulator::IsInDockingArea(const Entity& actor) const
{
    const TileMap* playerShip = FindPlayerShip();
    return playerShip == nullptr || int64_t{actor.GetTile().x} >= int64_t{playerShip->m_side} - 2;
}

} // namespace zov
