#include "InteractionSimulator.h"

#include "BehaviorMachine.h"
#include "Door.h"
#include "EntitySimulator.h"
#include "GameObjectDefinition.h"
#include "Simulator.h"
#include "TileMap.h"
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

bool InteractionSimulator::SetObjectActive(GameObject& object, bool enabled, bool silent)
{
    GameObject::Activation& activation = object.m_activation;
    activation.enabled = enabled;
    if (!activation.active) {
        SendObjectInput(object, enabled ? "enable" : "disable");
    }
    const bool result = true;
    if (!silent) {
        const GameObjectDefinition& definition = object.GetDefinition();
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
}

} // namespace zov
