/*
 * Prepares a mission's objectives on both sides of level generation. Beforehand, the kill and
 * collect objectives become spawn requests. Once the level is populated, targets are resolved to
 * entity ids, the rooms those entities stand in are marked, and their doors get icons or locks.
 * The random door opening runs after that, because it reads the marks and zeroed counts left on
 * the rooms. Both passes work on the encounter record's own objectives, not on the campaign's
 * quests.
 */
#include "QuestSimulator.h"

#include "Door.h"
#include "EncounterDefinition.h"
#include "EntityGenerator.h"
#include "GameObjectDefinition.h"
#include "InteractionSimulator.h"
#include "MissionKeywords.h"
#include "MissionObjectiveDefinition.h"
#include "ObjectiveState.h"
#include "Random.h"
#include "RoomInfo.h"
#include "Simulator.h"
#include "TileMap.h"
#include "WorldState.h"

#include <algorithm>

namespace zov {

namespace {

// The room of a tile map under a world tile, writable; null outside its rooms.
RoomInfo* QuestRoomAt(TileMap& tileMap, const iVector2& tile)
{
    // GetRoomAt gives a const pointer, so its offset from the start of m_rooms is used to index
    // the same element in the writable vector. This relies on the returned room being an element
    // of m_rooms itself and not a copy.
    const RoomInfo* room = tileMap.GetRoomAt(tile);
    return room != nullptr ? &tileMap.m_rooms[static_cast<size_t>(room - tileMap.m_rooms.data())] : nullptr;
}

bool QuestRoomMarked(const RoomInfo& room)
{
    return room.m_flags[RoomInfo::kDisableOpenDoors];
}

} // namespace

void QuestSimulator::AddSpawnRequests(MissionSpawnRequests& request)
{
    for (const ObjectiveState& objective : m_world.m_encounterRecord.m_objectives) {
        const MissionObjectiveDefinition& definition = MissionObjectiveDefinition::GetTable().Get(objective.m_name);
        switch (definition.m_type) {
        case MissionObjectiveType::Kill:
        case MissionObjectiveType::Collect:
            // The objectives' loading refuses these without Target or Count, so none get here.
            if (!definition.m_target.empty() && definition.m_count > 0) {
                // The objective's id travels with the request, next to the target name and the
                // wanted count.
                request.m_entries.push_back({definition.m_target, objective.m_id, definition.m_count, -1});
            }
            break;
        case MissionObjectiveType::CollectAny:
            if (!definition.m_target.empty() && definition.m_count > 0) {
                // Keyed by target name and carrying no objective id. A later objective with the
                // same target replaces the count, it does not add to it.
                request.m_minimumPickups[definition.m_target] = definition.m_count;
            }
            break;
        default:
            break;
        }
    }
}

// Each lookup feeds the next and gives null on failure, so a missing entity, one without a tile
// map and one outside the rooms all end in an empty list. A door id of 0 marks an empty slot, and
// objects whose special type is not Door are left out.
std::vector<Door*> QuestSimulator::DoorsOfRoomAt(uint32_t entityId) const
{
    std::vector<Door*> doors;
    const Entity* entity = m_world.FindEntity(entityId);
    TileMap* tileMap = entity != nullptr ? m_world.GetTileMapOf(*entity) : nullptr;
    const RoomInfo* room = tileMap != nullptr ? tileMap->GetRoomAt(entity->GetTile()) : nullptr;
    if (room == nullptr) {
        return doors;
    }
    for (const uint32_t doorId : room->m_doorIds) {
        Door* door = doorId != 0 ? m_world.FindDoor(doorId) : nullptr;
        if (door != nullptr && door->GetDefinition().m_specialType == GameObjectType::Door) {
            doors.push_back(door);
        }
    }
    return doors;
}

void QuestSimulator::SetupObjectives()
{
    // Must come first: the loop below reads the entity ids in m_values that this call resolves.
    ResolveTargets(m_world.m_encounterRecord.m_objectives);
    InteractionSimulator& interaction = m_simulator.GetInteractionSimulator();
    for (const ObjectiveState& objective : m_world.m_encounterRecord.m_objectives) {
        const MissionObjectiveDefinition* definition = MissionObjectiveDefinition::GetTable().Find(objective.m_name);
        if (definition == nullptr) {
            continue;
        }
        for (const int32_t target : objective.m_values) {
            const Entity* entity = m_world.FindEntity(static_cast<uint32_t>(target));
            TileMap* tileMap = entity != nullptr ? m_world.GetTileMapOf(*entity) : nullptr;
            RoomInfo* room = tileMap != nullptr ? QuestRoomAt(*tileMap, entity->GetTile()) : nullptr;
            if (room == nullptr) {
                continue;
            }
            // An objective's room keeps its doors as the level made them.
            if (definition->m_disableOpenDoors || definition->m_doorIcon || QuestRoomMarked(*room)) {
                // Both writes matter to OpenRandomDoors: the zero count stops this room from
                // opening doors, and the flag stops a neighbouring room from opening a shared one.
                // A room that already carried the flag gets its count cleared here too.
                room->m_values[RoomInfo::kOpenDoors] = 0;
                room->m_flags[RoomInfo::kDisableOpenDoors] = true;
            }
            for (Door* door : DoorsOfRoomAt(static_cast<uint32_t>(target))) {
                if (definition->m_doorIcon) {
                    door->m_rooms.push_back({tileMap->m_id, room->m_roomNumber});
                }
                if (definition->m_lockedRoom) {
                    // Passing the door's current active state keeps it open or closed as it was,
                    // while the third argument locks it.
                    interaction.SetDoorOpen(*door, door->m_activation.active, true, true);
                }
            }
        }
    }
    // Runs after the whole loop, since a room may only be marked by the last objective and its
    // neighbours must see that.
    OpenRandomDoors();
    const EncounterDefinition* encounter = m_world.GetEncounterRecord().m_encounter.get();
    if (encounter != nullptr && encounter->m_missionType == MissionType_Bar) {
        // Bar encounters get their first objective group here, which needs the targets resolved
        // above.
        ActivateObjectives();
    }
}

void QuestSimulator::OpenRandomDoors()
{
    // Tile maps in id order, so the draws repeat for one seed whatever the table's order.
    std::vector<TileMap*> tileMaps;
    for (const auto& [id, entity] : m_world.GetRegistry().GetView(EntityType::TileMap)) {
        tileMaps.push_back(static_cast<TileMap*>(entity));
    }
    std::sort(tileMaps.begin(), tileMaps.end(), [](const TileMap* a, const TileMap* b) { return a->m_id < b->m_id; });

    InteractionSimulator& interaction = m_simulator.GetInteractionSimulator();
    for (TileMap* tileMap : tileMaps) {
        const std::vector<RoomInfo>& rooms = tileMap->m_rooms;
        for (const RoomInfo& room : rooms) {
            const auto wanted = static_cast<int32_t>(room.m_values[RoomInfo::kOpenDoors]);
            if (wanted <= 0) {
                continue;
            }
            const std::vector<uint32_t>& neighbours = room.m_lists[RoomInfo::kNeighbours];
            std::vector<int32_t> candidates;
            for (size_t i = 0; i < room.m_doorIds.size(); ++i) {
                const Door* door = room.m_doorIds[i] != 0 ? m_world.FindDoor(room.m_doorIds[i]) : nullptr;
                if (door == nullptr || door->GetDefinition().m_specialType != GameObjectType::Door ||
                    door->GetDefinition().m_interactable.m_inLadders) {
                    continue;
                }
                // The neighbour list runs parallel to m_doorIds: entry i is the index of the room
                // behind door i. When the list is shorter, index 0 is used.
                const uint32_t other = i < neighbours.size() ? neighbours[i] : 0;
                // A door into a marked room is no candidate, even though the room on this side may
                // open doors. An index beyond the room list skips the check and leaves the door
                // in.
                if (other < rooms.size() && QuestRoomMarked(rooms[other])) {
                    continue;
                }
                candidates.push_back(static_cast<int32_t>(room.m_doorIds[i]));
            }
            if (candidates.empty()) {
                continue;
            }
            ShuffleInts(candidates, *GetGlobalRandom());
            // Caps the wish at what exists: with 3 wanted and 2 candidates, both are opened.
            // Taking the first entries after the shuffle gives distinct picks without drawing
            // again.
            const auto count = std::min(static_cast<size_t>(wanted), candidates.size());
            for (size_t i = 0; i < count; ++i) {
                // Dereferenced without a check because every candidate id was found by FindDoor in
                // the loop above.
                Door& door = *m_world.FindDoor(static_cast<uint32_t>(candidates[i]));
                // An enabled door ends open and locked, a locked one open and enabled.
                interaction.SetDoorOpen(door, true, door.m_activation.enabled, false);
            }
        }
    }
}

} // namespace zov
