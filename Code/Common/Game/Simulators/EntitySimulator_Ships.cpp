/*
 * Builds a whole ship from a generator definition: its tile map, its docking path and the entities
 * standing in it. BuildShip drives the rest in a fixed order: the level generator fills a list of
 * records, ladders and the first pass (doors, zones, marker positions) go in, the navigation
 * graphs are built, and then the entity generator edits the records and the second pass spawns
 * what remains. The record list is the shared state; it switches between map and world coordinates
 * along the way. Spawned entities are tied to their ship through the map's id, which is therefore
 * assigned before anything else uses it.
 */
#include "EntitySimulator.h"

#include "Actor.h"
#include "ActorDefinition.h"
#include "Door.h"
#include "Effect.h"
#include "EncounterDefinition.h"
#include "EntityGenerator.h"
#include "GameContext.h"
#include "GameObject.h"
#include "GameObjectDefinition.h"
#include "GeneratorDefinition.h"
#include "Inventory.h"
#include "Ladder.h"
#include "LevelGenerator.h"
#include "Loot.h"
#include "Persistent.h"
#include "PhysicalObject.h"
#include "PhysicalObjectDefinition.h"
#include "PhysicsSimulator.h"
#include "Random.h"
#include "RoomInfo.h"
#include "ScriptSimulator.h"
#include "ShapeObject.h"
#include "ShopSimulator.h"
#include "Simulator.h"
#include "SpawnEntity.h"
#include "TileMap.h"
#include "TileMapLayer.h"
#include "TileMapSimulator.h"
#include "TileSize.h"
#include "Tileset.h"
#include "WeaponDefinition.h"
#include "WorldState.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace zov {

namespace {

// Amplitude and curve value handed to the tactics camera's shake, which BuildShip starts for the
// length of the docking time.
constexpr float kShipShakeAmplitude = 2.0f;
constexpr int32_t kShipShakeCurveInvLinear = 5;
// How far off the docked place a ship starts its approach, and how far outside the
// camera's view it must start.
constexpr float kShipDockingDistance = 8000.0f;
constexpr float kShipDockingOffView = 1000.0f;
constexpr uint32_t kShipPlayerClearedFlag = 0x04000000u;

// Markers stand on the bottom edge of their tile; the small lift keeps one standing on
// a row boundary in the row above.
iVector2 ShipMarkerTile(const fpVector2& position)
{
    return TileAt(position - fpVector2(0.0f, 0.1f));
}

// Must be checked before ShipMarkerName, which dereferences m_entity without a test of its own.
// Records that were removed or that carry no entity are passed over by both populate passes and by
// the entry search.
bool ShipRecordIsMarker(const SpawnEntity& record)
{
    return !record.m_removed && record.m_entity != nullptr;
}

// The view borrows the definition's characters instead of copying them, so it must not outlive the
// record's entity.
std::string_view ShipMarkerName(const SpawnEntity& record)
{
    return record.m_entity->definition.c_str();
}

// A negative horizontal scale is how a record says it is flipped; zero counts as not flipped.
bool ShipIsMirrored(const SpawnEntity& record)
{
    return record.m_scale.x < 0.0f;
}

// Splits game objects between the two passes. SpawnMarkerObject compares this answer with the pass
// it is called for, so a given type spawns in exactly one of them.
bool ShipIsFirstPassType(GameObjectType type)
{
    return type == GameObjectType::Door || type == GameObjectType::Zone;
}

// A recruit already in the campaign's crew list is not offered again.
bool ShipRecruitServes(const WorldState& world, std::string_view name)
{
    // FindId gives 0 for a name that is not in the list. Without a game context there is no crew
    // list to ask, and the recruit counts as not serving.
    return world.GetContext() != nullptr &&
           world.GetContext()->GetCampaign().GetInventory().GetCrewList().FindId(std::string(name)) != 0;
}

// The weapon the crew member of that definition has in the campaign's loadout; empty
// when none or when the item is no weapon.
std::string ShipLoadoutWeapon(const WorldState& world, std::string_view definitionName)
{
    // An empty result tells PopulateSecondPass to leave the actor's weapon alone, so a lacking
    // context, loadout or weapon id (0) and an item outside the weapon table all end the same way.
    if (world.GetContext() == nullptr) {
        return {};
    }
    const Inventory& inventory = world.GetContext()->GetCampaign().GetInventory();
    const Loadout* loadout = inventory.FindLoadout(std::string(definitionName));
    if (loadout == nullptr || loadout->m_weaponId == 0) {
        return {};
    }
    const std::string& item = inventory.GetItemList().GetName(loadout->m_weaponId);
    return WeaponDefinition::GetTable().Find(item) != nullptr ? item : std::string();
}

// Whether the campaign's record of the current encounter's location holds the master
// loot index. Only looks: a missing location record is not made here.
bool ShipMasterLootTaken(const WorldState& world, int32_t index)
{
    // A lookup with find is needed here, since operator[] would insert a location. Without an
    // encounter, a context or a location record the answer is "not taken", and the loot is laid
    // out as usual.
    const EncounterDefinition* encounter = world.GetEncounterRecord().m_encounter.get();
    if (encounter == nullptr || world.GetContext() == nullptr) {
        return false;
    }
    const Persistent::LocationMap& locations = world.GetContext()->GetCampaign().GetLocations();
    const auto found = locations.find(encounter->m_sharedLocationName.c_str());
    return found != locations.end() && found->second.m_boughtShopEntries.count(index) != 0;
}

} // namespace

// Reads the records while they are still in map coordinates, so the result is a tile of the map
// itself. The first "exit" marker wins; a ship without one docks by its tile (0, 0).
iVector2 EntitySimulator::FindEntryTile(const std::vector<SpawnEntity>& records)
{
    for (const SpawnEntity& record : records) {
        if (ShipRecordIsMarker(record) && ShipMarkerName(record) == "exit") {
            return ShipMarkerTile(record.GetPosition());
        }
    }
    return iVector2(0, 0);
}

// Returns a reference to a map that the simulator owns by then. A docking time of zero or less
// gives a ship that is docked at once; otherwise it is marked as arriving, with its reference
// position at the start of the approach.
TileMap& EntitySimulator::BuildShip(const GeneratorDefinition& generator, const MissionSpawnRequests& requests,
                                    bool playerShip, float dockTime)
{
    m_world.m_tacticsCamera.m_shake.Start(dockTime, kShipShakeAmplitude, kShipShakeCurveInvLinear,
                                          ShakeMerge::LongerOrStop);

    // The reference stays valid after the pointer is moved into AddEntity below, because moving a
    // unique_ptr changes the owner and not the object's address.
    auto owned = std::make_unique<TileMap>();
    TileMap& tileMap = *owned;
    AssignId(tileMap);
    tileMap.m_tileAnchor = fpVector2(0.0f, 0.0f);
    tileMap.m_dockingTimeLeft = dockTime;
    tileMap.m_dockingDuration = dockTime;
    tileMap.m_dockingState = dockTime <= 0.0f ? TileMap::DockingState::Docked : TileMap::DockingState::Arriving;
    if (playerShip) {
        // Clears this one bit and keeps the rest of the mask as the map had it.
        tileMap.m_blockingMask &= ~kShipPlayerClearedFlag;
        SetPlayerShip(tileMap.m_id);
    }

    std::vector<SpawnEntity> records;
    LevelGenerator::Generate(m_world.m_tilesets, tileMap, generator, records);

    // The docked place is worked out from the exit tile. With an exit at tile (4, 3) the player's
    // map is put 4 tile widths left of and 3 tile heights above the world origin, so that the exit
    // tile's corner lands on (0, 0).
    const iVector2 entry = FindEntryTile(records);
    tileMap.m_originTile = entry;
    const fpVector2 entryOffset(static_cast<float>(entry.x) * kTileWidth, static_cast<float>(entry.y) * kTileHeight);
    if (playerShip) {
        tileMap.m_dockingEnd = fpVector2(-entryOffset.x, -entryOffset.y);
        tileMap.m_dockingStart = fpVector2(-kShipDockingDistance - entryOffset.x, -entryOffset.y);
        tileMap.m_side = 0;
    } else {
        // The other ship's exit ends one tile width to the right of the player's, on the same row,
        // so the two exits are neighbours. The drift shifts only the start of the approach up or
        // down by as much as 200; the docked place is unaffected.
        const float drift = GetGlobalRandom()->NextFloatRange(-200.0f, 200.0f);
        tileMap.m_dockingEnd = fpVector2(kTileWidth - entryOffset.x, -entryOffset.y);
        tileMap.m_dockingStart = fpVector2(kShipDockingDistance + kTileWidth - entryOffset.x, drift - entryOffset.y);
        tileMap.m_side = 1;
    }
    // The physics position is set to the docked place before anything spawns, even for a ship that
    // is still to arrive. Ladders, markers and shapes below are all placed from this position.
    tileMap.m_physics.SetPosition(tileMap.m_dockingEnd);
    tileMap.m_referencePosition = tileMap.m_dockingEnd;

    // The generator worked in map coordinates; from here on records are in the world's.
    const fpVector2 mapPosition = tileMap.m_physics.GetPosition();
    // A change to m_offset is followed by Resolve here and in the two loops further down; any new
    // shift of the records has to do the same. The shift must also be undone by the same amount
    // before the entity generator runs.
    for (SpawnEntity& record : records) {
        record.m_offset += mapPosition;
        record.Resolve();
    }
    // The blocked tiles stay in map tiles: only the entity generator reads them, and it
    // works in the map's own cells.
    tileMap.BuildGraph(true);
    // The map joins the world before its ladders and markers are spawned, since those carry its
    // id.
    AddEntity(std::move(owned), false);

    BuildShipLadders(tileMap);
    PopulateFirstPass(tileMap, records);

    // The per-map graph and the collision link come first and the overall rebuild last, the same
    // order that loading a saved world follows.
    TileMapSimulator& tileMaps = m_simulator.GetTileMapSimulator();
    tileMaps.BuildGraph(tileMap);
    tileMaps.LinkPlayerShipCollision(tileMap);
    tileMaps.RebuildGraphs();

    // The entity generator works in map tiles: hand it the records as the level
    // generator left them and take its additions and removals back.
    for (SpawnEntity& record : records) {
        record.m_offset -= mapPosition;
        record.Resolve();
    }
    // The generator may add and remove records, so the list is walked afresh afterwards and no
    // pointer into it may be kept across this call.
    EntityGenerator::Generate(m_world, tileMap, generator, requests, records);
    for (SpawnEntity& record : records) {
        record.m_offset += mapPosition;
        record.Resolve();
        // A patch object naming a master-loot index stands for that slot when the
        // encounter offers it.
        if (record.m_entity != nullptr && record.m_masterLootIndex < 0) {
            // An index already on the record is kept. The property defaults to -1, and an index
            // missing from the requested slots is ignored: with slots {0, 2}, a patch object
            // naming 1 stays ordinary while one naming 2 is bound to slot 2.
            const int32_t index = record.m_entity->properties.GetInt("MasterLootIndex", -1);
            const std::vector<int32_t>& slots = requests.m_masterLootSlots;
            if (index >= 0 && std::find(slots.begin(), slots.end(), index) != slots.end()) {
                record.m_masterLootIndex = index;
            }
        }
    }

    PopulateSecondPass(tileMap, records);
    SpawnShipShapes(tileMap);
    m_simulator.GetScriptSimulator().UpdateScript(tileMap);
    m_world.TileMapChanged.Emit(tileMap);

    // Start the approach outside the camera's view.
    const fpRect& view = m_world.m_tacticsCamera.m_view.m_visibleRect;
    // The player's ship comes from the left, so its right edge, start plus width, must lie 1000
    // outside the view. With a start of -8000, a width of 600 and a view beginning at -7000, the
    // edge with its margin reaches -6400, so the start moves to -8600. The other ship comes from
    // the right and needs no width: with a start of 8000 and a view ending at 9000 it moves to
    // 10000.
    const float width =
        tileMap.HasCurrentLayer() ? static_cast<float>(tileMap.GetCurrentLayer().m_width) * kTileWidth : 0.0f;
    if (playerShip) {
        if (tileMap.m_dockingStart.x + width + kShipDockingOffView > view.x) {
            tileMap.m_dockingStart.x = view.x - width - kShipDockingOffView;
        }
    } else if (view.x + view.w > tileMap.m_dockingStart.x - kShipDockingOffView) {
        tileMap.m_dockingStart.x = view.x + view.w + kShipDockingOffView;
    }
    // Decided last, because the start may just have been moved to clear the view.
    tileMap.m_referencePosition = tileMap.m_dockingTimeLeft > 0.0f ? tileMap.m_dockingStart : tileMap.m_dockingEnd;
    return tileMap;
}

// Turns the layer's ladder runs into ladder entities. A run in column 3 is centred 3.5 tile widths
// from the map's left edge, and its y is the row line given by the run's bottom.
void EntitySimulator::BuildShipLadders(TileMap& tileMap)
{
    if (!tileMap.HasCurrentLayer()) {
        return;
    }
    const std::vector<TileMapLayer::LadderRun> runs = tileMap.GetCurrentLayer().TakeLadderRuns();
    const fpVector2 mapPosition = tileMap.m_physics.GetPosition();
    for (const TileMapLayer::LadderRun& run : runs) {
        SpawnLadder(fpVector2(mapPosition.x + static_cast<float>(run.x) * kTileWidth + kTileWidth / 2.0f,
                              mapPosition.y + static_cast<float>(run.bottom) * kTileHeight),
                    run.length, false);
    }
    // The graph BuildShip made before the ladders existed is good enough when there are none, so
    // it is built again only when at least one was spawned.
    if (!runs.empty()) {
        tileMap.BuildGraph(true);
    }
}

// Handles what must stand before the navigation graphs and the entity generator run. Marker names
// with a special meaning are tested ahead of the definition table, and names that match nothing
// here are left for the second pass.
void EntitySimulator::PopulateFirstPass(TileMap& tileMap, const std::vector<SpawnEntity>& records)
{
    for (const SpawnEntity& record : records) {
        if (!ShipRecordIsMarker(record)) {
            continue;
        }
        const Patchset::CustomEntity& marker = *record.m_entity;
        const std::string_view name = ShipMarkerName(record);
        if (name == "player_start") {
            // A later "player_start" overwrites an earlier one, unlike the exit, where the first
            // counts.
            tileMap.m_entryPoint = record.GetPosition();
        } else if (name == "crew_position") {
            // Crew positions become plain markers on the map, not entities. Missing properties
            // fall back to priority 1, no crew name and no ready room slot.
            TileMapMarker position;
            position.m_tile = ShipMarkerTile(record.GetPosition());
            position.m_value = static_cast<uint32_t>(marker.properties.GetInt("Priority", 1));
            position.m_name = marker.properties.GetString("CrewName", "");
            position.m_used = marker.properties.GetBool("ReadyRoomSlot", false);
            tileMap.m_markers.push_back(std::move(position));
        } else if (name == "objective_zone") {
            if (GameObject* object = SpawnMarkerObject(tileMap, record, true)) {
                // Zones are also filed under their editor name, so a second zone of the same name
                // takes over the entry.
                tileMap.m_names[marker.name] = object->m_id;
                object->m_tileMap = tileMap.m_id;
            }
        } else if (GameObjectDefinition::GetTable().Find(name) != nullptr) {
            if (GameObject* object = SpawnMarkerObject(tileMap, record, true)) {
                object->m_tileMap = tileMap.m_id;
            }
        }
    }
    FlushAdds();
}

// Returns null when the definition is unknown, belongs to the other pass, finds its place occupied
// or fails to spawn; callers simply skip the record. The record must already be in world
// coordinates and must have passed ShipRecordIsMarker.
GameObject* EntitySimulator::SpawnMarkerObject(TileMap& tileMap, const SpawnEntity& record, bool firstPass)
{
    const Patchset::CustomEntity& marker = *record.m_entity;
    const GameObjectDefinition* definition = GameObjectDefinition::GetTable().Find(marker.definition);
    if (definition == nullptr || ShipIsFirstPassType(definition->m_specialType) != firstPass) {
        return nullptr;
    }
    const fpVector2 position = record.GetPosition();
    if (m_simulator.GetPhysicsSimulator().IsTileOccupiedAt(position, *definition)) {
        return nullptr;
    }
    std::string_view spawnName = marker.definition.c_str();
    // Loot the campaign already took is replaced by a placeholder rather than left out, and the
    // placeholder still gets the level key, room, tag and loot index. Everything below that reads
    // the object's definition then sees the placeholder's, while the occupancy test above used the
    // marker's.
    if (record.m_masterLootIndex >= 0 && ShipMasterLootTaken(m_world, record.m_masterLootIndex)) {
        spawnName = "loot_master_placeholder";
    }
    GameObject* object = SpawnGameObject(position, spawnName, true);
    if (object == nullptr) {
        return nullptr;
    }
    object->m_levelKey = Entity::LevelKey{static_cast<uint32_t>(marker.id), tileMap.m_id};
    object->m_placementRoomId = record.m_placementRoomId;
    object->m_generatorTag = record.m_requestTag;
    if (record.m_masterLootIndex >= 0) {
        object->m_properties.GetOrAdd("MasterLootIndex") = Variant(record.m_masterLootIndex);
    }
    if (object->GetDefinition().m_storeEditorName) {
        object->m_name = InternString(marker.name);
    }
    // The object's current state is the default, so a marker without these properties changes
    // nothing.
    object->m_activation.active = marker.properties.GetBool("Active", object->m_activation.active);
    object->m_activation.enabled = marker.properties.GetBool("Enabled", object->m_activation.enabled);

    switch (object->GetDefinition().m_specialType) {
    case GameObjectType::Door: {
        if (auto* door = dynamic_cast<Door*>(object)) {
            SetUpDoor(*door, marker.properties, record.m_locked);
            const iVector2 mapTile = tileMap.GetTile();
            const iVector2 doorTile = door->GetTile();
            for (RoomInfo& room : tileMap.m_rooms) {
                // The door ids run parallel to the room's tile pairs, with 0 where no door has
                // been found yet. Resizing keeps the ids that earlier doors filled in. The pairs
                // are relative to the map's tile, which is why it is added before the comparison
                // with the door's own tile.
                room.m_doorIds.resize(room.m_pairs.size(), 0);
                for (size_t i = 0; i < room.m_pairs.size(); ++i) {
                    if (mapTile + room.m_pairs[i] == doorTile) {
                        room.m_doorIds[i] = door->m_id;
                    }
                }
            }
        }
        break;
    }
    case GameObjectType::SpawnPoint: {
        const int32_t spawnPriority = marker.properties.GetInt("SpawnPrio", 0);
        object->m_properties.GetOrAdd("EvacPrio") = Variant(marker.properties.GetInt("EvacPrio", 0));
        object->m_properties.GetOrAdd("SpawnPrio") = Variant(spawnPriority);
        if (const RoomInfo* room = tileMap.GetRoomAt(ShipMarkerTile(position))) {
            // Rooms are values of the map; find ours by address to append.
            tileMap.m_rooms[size_t(room - tileMap.m_rooms.data())].m_lists[1].push_back(object->m_id);
        }
        // Keeps the highest spawn priority seen on this map: markers with 2, 5 and 3 leave 5. The
        // comparison is made on signed values, since the property may be negative while the stored
        // value is unsigned.
        tileMap.m_simulatorValues[1] =
            static_cast<uint32_t>(std::max(static_cast<int32_t>(tileMap.m_simulatorValues[1]), spawnPriority));
        break;
    }
    case GameObjectType::Shop:
        SetUpShop(tileMap, *object);
        break;
    case GameObjectType::Loot:
        // A hat laid out by the level names it; the hat handler picks up that name.
        if (auto* loot = dynamic_cast<Loot*>(object); loot != nullptr && loot->m_content.empty()) {
            loot->m_content = marker.properties.GetString("Hat", "");
        }
        break;
    default:
        break;
    }
    if (!object->GetDefinition().m_trap.m_projectile.empty()) {
        tileMap.m_ids.push_back(object->m_id);
    }
    // Flips whatever facing the spawn and the setup above left, so it has to come after them.
    if (ShipIsMirrored(record)) {
        object->m_facing.x = -object->m_facing.x;
    }
    return object;
}

// Numbers the map's shops in the order they spawn, using a counter kept on the map. The index is
// stored before the refresh, so the object is complete when the shop simulator gets it.
void EntitySimulator::SetUpShop(TileMap& tileMap, GameObject& object)
{
    object.m_properties.GetOrAdd("ShopIndex") = Variant(static_cast<int32_t>(tileMap.m_simulatorValues[0]));
    ++tileMap.m_simulatorValues[0];
    m_simulator.GetShopSimulator().RefreshShopObject(object);
}

// Spawns the rest of the records, including those the entity generator added. Each name is tried
// as a game object, an actor, a physical object and then an effect, and the first match decides,
// even if its spawn fails. Doors and zones are turned away here, so they have to be in the list by
// the first pass.
void EntitySimulator::PopulateSecondPass(TileMap& tileMap, const std::vector<SpawnEntity>& records)
{
    std::vector<const SpawnEntity*> recruitPlaceholders;
    for (const SpawnEntity& record : records) {
        if (!ShipRecordIsMarker(record)) {
            continue;
        }
        const Patchset::CustomEntity& marker = *record.m_entity;
        const std::string_view name = ShipMarkerName(record);
        const fpVector2 position = record.GetPosition();
        const Entity::LevelKey origin{static_cast<uint32_t>(marker.id), tileMap.m_id};

        if (GameObjectDefinition::GetTable().Find(name) != nullptr) {
            if (GameObject* object = SpawnMarkerObject(tileMap, record, false)) {
                object->m_tileMap = tileMap.m_id;
            }
            continue;
        }
        if (name == "crew" || ActorDefinition::GetTable().Find(name) != nullptr) {
            const std::string actorName = name == "crew" ? marker.properties.GetString("Actor", "") : std::string(name);
            if (name == "crew" && actorName.empty()) {
                // Holds pointers into the records, which is sound because the list is const and
                // outlives this function.
                recruitPlaceholders.push_back(&record);
                continue;
            }
            const ActorDefinition* definition = ActorDefinition::GetTable().Find(actorName);
            if (definition == nullptr || m_simulator.GetPhysicsSimulator().IsTileOccupiedAt(position, *definition)) {
                continue;
            }
            Actor* actor = SpawnActor(actorName, position, true, origin, record.m_requestTag);
            if (actor == nullptr) {
                continue;
            }
            actor->m_tileMap = tileMap.m_id;
            actor->m_placementRoomId = record.m_placementRoomId;
            if (definition->m_storeEditorName) {
                actor->m_name = InternString(marker.name);
            }
            // The marker's rotation is in radians: 0 faces (1, 0), and mirroring makes that (-1,
            // 0). Actors that only flip keep the facing they spawned with.
            if (definition->m_directionMode != DirectionMode::FlipX) {
                actor->m_facing = fpVector2(std::cos(marker.rotation), std::sin(marker.rotation));
            }
            if (ShipIsMirrored(record)) {
                actor->m_facing.x = -actor->m_facing.x;
            }
            const std::string loadoutWeapon = ShipLoadoutWeapon(m_world, actorName);
            const std::string weapon = marker.properties.GetString("Weapon", "");
            // The marker's weapon is applied after the loadout's and so overrides it. Equipping
            // has to follow both, and it is left out when neither names a weapon.
            if (!loadoutWeapon.empty()) {
                actor->m_weapon = InternString(loadoutWeapon);
            }
            if (!weapon.empty()) {
                actor->m_weapon = InternString(weapon);
            }
            if (!loadoutWeapon.empty() || !weapon.empty()) {
                EquipWeaponAndHat(*actor);
            }
            continue;
        }
        if (PhysicalObjectDefinition::GetTable().Find(name) != nullptr) {
            if (PhysicalObject* object = SpawnPhysicalObject(position, name, true, origin)) {
                object->m_tileMap = tileMap.m_id;
                object->m_placementRoomId = record.m_placementRoomId;
            }
            continue;
        }
        if (name == "effect") {
            const std::string effectName = marker.properties.GetString("Effect", "");
            if (!effectName.empty()) {
                if (Effect* effect = SpawnEffect(position, effectName, true, marker.rotation, marker.depth)) {
                    SetUpLevelEffect(*effect, marker.properties);
                    effect->m_mirrored = ShipIsMirrored(record);
                }
            }
        }
    }

    // Recruits stand where the ship's empty "crew" markers are, in order.
    const EncounterDefinition* encounter = m_world.GetEncounterRecord().m_encounter.get();
    if (encounter != nullptr && !recruitPlaceholders.empty()) {
        // Marker and recruit share one index, so a skipped recruit leaves its marker empty instead
        // of moving the next one up. With 3 markers and 2 recruits, the third marker stays empty;
        // if the first recruit already serves, the second still stands at the second marker.
        const size_t count = std::min(recruitPlaceholders.size(), encounter->m_recruits.size());
        for (size_t i = 0; i < count; ++i) {
            const SpawnEntity& record = *recruitPlaceholders[i];
            const std::string_view recruit = encounter->m_recruits[i].c_str();
            const ActorDefinition* definition = ActorDefinition::GetTable().Find(recruit);
            const fpVector2 position = record.GetPosition();
            if (definition == nullptr || ShipRecruitServes(m_world, recruit) ||
                m_simulator.GetPhysicsSimulator().IsTileOccupiedAt(position, *definition)) {
                continue;
            }
            const Entity::LevelKey origin{static_cast<uint32_t>(record.m_entity->id), tileMap.m_id};
            if (Actor* actor = SpawnActor(recruit, position, true, origin, record.m_requestTag)) {
                actor->m_tileMap = tileMap.m_id;
                if (ShipIsMirrored(record)) {
                    actor->m_facing.x = -actor->m_facing.x;
                }
            }
        }
    }
    FlushAdds();
}

// Shapes come from the map's own placements, not from the records, so their position is summed
// here: the shape's place in its patch, the patch's offset and the map's docked position. Anything
// that is not a rectangle becomes a point, and its size is not used.
void EntitySimulator::SpawnShipShapes(TileMap& tileMap)
{
    const fpVector2 mapPosition = tileMap.m_physics.GetPosition();
    for (const ShapePlacement& placement : tileMap.m_shapePlacements) {
        const Patchset::ShapeEntity& entity = *placement.m_shape;
        const fpVector2 position = entity.position + placement.m_offset + mapPosition;
        const Entity::LevelKey origin{static_cast<uint32_t>(entity.id), tileMap.m_id};
        ShapeObject* shape = entity.shape == Patchset::ShapeEntity::Shape_Rectangle
                                 ? SpawnRectShape(origin, position, entity.size, false)
                                 : SpawnPointShape(origin, position, false);
        shape->m_name = entity.name;
        shape->m_tileMap = tileMap.m_id;
        shape->m_placementRoomId = placement.m_roomId;
    }
}

} // namespace zov
