#include "InteractionSimulator.h"

#include "Actor.h"
#include "BehaviorMachine.h"
#include "CollisionTypes.h"
#include "Door.h"
#include "EntitySimulator.h"
#include "GameObject.h"
#include "GameObjectDefinition.h"
#include "PhysicsSimulator.h"
#include "Simulator.h"
#include "TileMap.h"
#include "TileMapSimulator.h"
#include "WorldState.h"

#include <algorithm>

namespace zov {

namespace {

void SendObjectInput(GameObject& object, const char* input)
{
    if (BehaviorMachine* machine = object.GetBehaviorMachine()) {
        machine->Signal(input);
    }
}

} // namespace

InteractionSimulator::InteractionSimulator(Simulator& simulator, WorldState& world)
    : m_simulator(simulator), m_world(world)
{
}

InteractionSimulator::~InteractionSimulator() = default;

GraphNode* InteractionSimulator::SetObjectActive(GameObject& object, bool enabled, bool silent)
{
    GameObject::Activation& activation = object.m_activation;
    activation.enabled = enabled;
    if (!activation.active) {
        SendObjectInput(object, enabled ? "enable" : "disable");
    }
    const GameObjectDefinition& definition = object.GetDefinition();
    if (definition.m_interactable.m_disabledRemovesCollision) {
        PhysicsSimulator& physics = m_simulator.GetPhysicsSimulator();
        physics.SetCollisionCategory(object, definition.m_collisionType, enabled);
        physics.SetCollisionCategory(object, CollisionType::kBackgroundObject, !enabled);
    }
    GraphNode* const result = m_simulator.GetTileMapSimulator().ApplyDoorToGraph(object, nullptr);
    if (!silent) {
        m_world.PlaySoundAtEntity(enabled ? definition.m_enableSound : definition.m_disableSound, object, 1.0f, 1.0f);
    }
    return result;
}

void InteractionSimulator::SetDoorOpen(Door& door, bool open, bool locked, bool animate)
{
    GameObject::Activation& activation = door.m_activation;
    if (activation.active == open && activation.enabled == !locked) {
        return;
    }
    const bool closed = !activation.active;
    if ((open || !locked) && closed && !activation.enabled) {
        SendObjectInput(door, "enable");
    }

    if (closed && open) {
        // First opening since it closed: the objective rooms behind it are reached, so
        // no other door of those rooms needs to point at them any more.
        for (const Door::RoomReference& reference : door.m_rooms) {
            const TileMap* tileMap = m_world.FindTileMap(reference.tileMap);
            if (tileMap == nullptr) {
                continue;
            }
            for (const RoomInfo& room : tileMap->m_rooms) {
                if (room.m_roomNumber != reference.room) {
                    continue;
                }
                for (const uint32_t doorId : room.m_doorIds) {
                    Door* other = doorId != door.m_id ? m_world.FindDoor(doorId) : nullptr;
                    if (other != nullptr) {
                        std::erase(other->m_rooms, reference);
                    }
                }
            }
        }
        door.m_rooms.clear();
    }

    activation.active = open;
    activation.enabled = !locked;

    const GameObjectDefinition& definition = door.GetDefinition();
    if (animate) {
        SendObjectInput(door, open ? "activate" : "deactivate");
        m_world.PlaySoundAtEntity(open ? definition.m_activateSound : definition.m_deactivateSound, door, 1.0f, 1.0f);
    } else {
        SendObjectInput(door, open ? "set_active" : "set_inactive");
    }
    if (!open && locked) {
        SendObjectInput(door, animate ? "disable" : "set_disabled");
    }

    PhysicsSimulator& physics = m_simulator.GetPhysicsSimulator();
    if (!open) {
        // Nothing but the player's own may stand in a closing door.
        Actor* trapped = physics.FindActorInTile(door.GetTile());
        if (trapped != nullptr && trapped->m_faction.c_str() != m_world.GetPlayerFaction()) {
            m_simulator.GetEntitySimulator().RemoveEntity(*trapped, EntitySimulator::kRemoveDestroy);
        }
    }
    physics.SetCollisionCategory(door, CollisionType::kDoor, !open);
    physics.SetCollisionCategory(door, CollisionType::kBackgroundObject, open);

    TileMapSimulator& tileMaps = m_simulator.GetTileMapSimulator();
    tileMaps.ApplyDoorToGraph(door, nullptr);
    tileMaps.ApplyObjectToTiles(door);
}

void InteractionSimulator::Update(const FrameTime& /*time*/) {}

// UNFINISHED: the interaction core lands next.
bool InteractionSimulator::Interact(uint32_t /*actorId*/, uint32_t /*objectId*/, uint32_t /*mask*/, bool /*activate*/,
                                    bool /*queryOnly*/, bool /*force*/)
{
    return false;
}

bool InteractionSimulator::RequestInteraction(uint32_t actorId, uint32_t objectId, uint32_t mask, bool activate)
{
    return Interact(actorId, objectId, mask, activate, true, false);
}

bool InteractionSimulator::RequestInteraction(Actor& actor, uint32_t objectId, uint32_t mask, bool activate)
{
    return Interact(actor.m_id, objectId, mask, activate, true, false);
}

bool InteractionSimulator::InteractWith(Actor& actor, uint32_t objectId, uint32_t mask, bool activate)
{
    return Interact(actor.m_id, objectId, mask, activate, false, false);
}

bool InteractionSimulator::TouchObjectsAt(Actor& /*actor*/, uint32_t /*mask*/, bool /*activate*/)
{
    return false;
}

void InteractionSimulator::SetHintText(const std::string& /*text*/) {}

bool InteractionSimulator::InteractById(uint32_t /*actorId*/, uint32_t /*targetId*/, uint32_t /*mask*/,
                                        bool /*activate*/, bool /*force*/)
{
    return false;
}

void InteractionSimulator::ActivateObject(uint32_t objectId, bool activate)
{
    if (GameObject* object = m_world.FindGameObject(objectId)) {
        object->m_activation.active = activate;
    }
}

} // namespace zov
