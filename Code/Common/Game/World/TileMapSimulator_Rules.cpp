#include "ActorAISimulator.h"
#include "ActorAlertSimulator.h"
#include "ActorMovementSimulator.h"
#include "ActorSimulator.h"
#include "AttachmentSimulator.h"
#include "Door.h"
#include "EncounterSimulator.h"
#include "Entity.h"
#include "EntitySimulator.h"
#include "InteractionSimulator.h"
#include "PhysicsSimulator.h"
#include "Simulator.h"
#include "TileMap.h"
#include "TileMapSimulator.h"
#include "WorldState.h"

namespace zov {

// The calls into the sibling rule simulators. Without a Simulator (tools, tests of the
// ships alone) there is no one to tell and they do nothing, apart from the removal,
// which the world's pending list holds all the same.

void TileMapSimulator::RemoveEntityLater(Entity& entity)
{
    if (m_simulator != nullptr) {
        m_simulator->GetEntitySimulator().RemoveEntity(entity, 1);
    } else if (entity.GetRemovalState() == 0) {
        entity.RequestRemoval(1);
        m_world->m_pendingRemovals.push_back(&entity);
    }
}

void TileMapSimulator::FlushRemovals()
{
    if (m_simulator != nullptr) {
        m_simulator->GetEntitySimulator().FlushRemovals();
    }
}

void TileMapSimulator::SendAnimationEvent(const char* name)
{
    if (m_simulator != nullptr) {
        m_simulator->GetAttachmentSimulator().OnAnimationEvent(name);
    }
}

void TileMapSimulator::EndEncounter()
{
    if (m_simulator != nullptr) {
        m_simulator->GetEncounterSimulator().EndEncounter(false);
    }
}

void TileMapSimulator::SetDoorOpen(GameObject& door, bool open)
{
    if (m_simulator != nullptr) {
        m_simulator->GetInteractionSimulator().SetDoorOpen(static_cast<Door&>(door), open, !open, true);
    }
}

void TileMapSimulator::ShakePhysics(const fpVector2& force, uint32_t mask)
{
    if (m_simulator != nullptr) {
        m_simulator->GetPhysicsSimulator().Shake(force, mask);
    }
}

void TileMapSimulator::CopyChains(TileMap& source, TileMap& target)
{
    if (m_simulator != nullptr) {
        m_simulator->GetPhysicsSimulator().CopyTileMapChains(source, target);
    }
}

void TileMapSimulator::RemoveChains(TileMap& tileMap)
{
    if (m_simulator != nullptr) {
        m_simulator->GetPhysicsSimulator().RemoveTileMapChains(tileMap);
    }
}

void TileMapSimulator::InvalidateMovement()
{
    if (m_simulator != nullptr) {
        m_simulator->GetActorSimulator().GetMovement().Invalidate();
    }
}

void TileMapSimulator::ActivateAlertedActors()
{
    if (m_simulator != nullptr) {
        m_simulator->GetActorSimulator().GetAlert().ActivateAlertedActors();
    }
}

void TileMapSimulator::ShareKnownTarget(uint32_t actorId)
{
    if (m_simulator != nullptr) {
        m_simulator->GetActorSimulator().GetAI().ShareKnownTarget(actorId);
    }
}

// The crew simulation's docking-area test: on the player's ship, from two columns left
// of its side value on.
bool TileMapSimulator::IsInDockingArea(const Entity& actor) const
{
    const TileMap* playerShip = FindPlayerShip();
    return playerShip == nullptr || int64_t{actor.GetTile().x} >= int64_t{playerShip->m_side} - 2;
}

} // namespace zov
