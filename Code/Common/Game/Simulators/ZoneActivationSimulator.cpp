/*
 * Keeps the zones of the tile maps: ActivateZone grows a zone from an object's tile,
 * DeactivateZone drops it, and Update notices when the crew stands in one. Zone records live in
 * each tile map's m_zones and are tied to their object by its id in m_value. Update announces
 * objective zones with a banner at once, but reports named zones to the quest simulator only when
 * the turn flag is set, which it then clears. CrewInZone answers both questions, and it depends on
 * the tiles that ActivateZone stored.
 */
#include "ZoneActivationSimulator.h"

#include "Actor.h"
#include "EncounterDefinition.h"
#include "GameObject.h"
#include "Graph.h"
#include "IUserInterface.h"
#include "LocalizationHandler.h"
#include "Path.h"
#include "PathFinder.h"
#include "PhysicsSimulator.h"
#include "QuestSimulator.h"
#include "Simulator.h"
#include "TileMap.h"
#include "TileMapZone.h"
#include "WorldState.h"

#include <algorithm>
#include <array>
#include <string>

namespace zov {

namespace {

// One try at growing a zone: the movement budget and the forbidden mask given to the path search.
struct ZoneGrowthAttempt
{
    float budget;
    uint32_t forbidden;
};

// From tight to loose: a cramped corner gets more room with each try.
constexpr std::array<ZoneGrowthAttempt, 4> kZoneGrowthAttempts{{{3.0f, 231}, {3.0f, 199}, {4.0f, 198}, {5.0f, 132}}};
constexpr int32_t kZoneJumpHeight = 2;
// Actors and what else occupies a standing place.
constexpr uint32_t kZoneOccupantMask = 192;
// Free tiles wanted when no encounter supplies a character limit.
constexpr int32_t kZoneRoomWithoutEncounter = 4;

} // namespace

ZoneActivationSimulator::ZoneActivationSimulator(Simulator& simulator, WorldState& world)
    : m_simulator(simulator), m_world(world)
{
}

void ZoneActivationSimulator::Update(const FrameTime& /*time*/)
{
    std::vector<TileMap*> tileMaps;
    for (const auto& [id, entity] : m_world.GetRegistry().GetView(EntityType::TileMap)) {
        tileMaps.push_back(static_cast<TileMap*>(entity));
    }
    // Sorted by id so that banners and reached zones come in a fixed order, whatever order the
    // registry view has.
    std::sort(tileMaps.begin(), tileMaps.end(), [](const TileMap* a, const TileMap* b) { return a->m_id < b->m_id; });

    for (TileMap* tileMap : tileMaps) {
        for (TileMapZone& zone : tileMap->m_zones) {
            if (!zone.m_active || static_cast<int32_t>(zone.m_type) != kObjectiveZone) {
                continue;
            }
            if (!CrewInZone(zone)) {
                // Leaving the zone re-arms the banner. While the crew stays inside, m_announced
                // keeps it from being shown again each update.
                zone.m_announced = false;
            } else if (!zone.m_announced) {
                zone.m_announced = true;
                m_simulator.GetUserInterface().ShowBanner(
                    "banner_zone", LocalizationHandler::GetTextOrKey("banner_activate_zone_header"), std::string());
            }
        }
    }

    // The flag is used up here, so named zones are checked once for each time it is set, not on
    // every update.
    if (!m_world.m_missionFlags[MissionFlag_Turn]) {
        return;
    }
    m_world.m_missionFlags[MissionFlag_Turn] = false;
    std::vector<std::string> reached;
    for (TileMap* tileMap : tileMaps) {
        for (TileMapZone& zone : tileMap->m_zones) {
            if (zone.m_active && !zone.m_name.empty() && CrewInZone(zone)) {
                // Switched off before the quest simulator hears of it, so the same zone is not
                // reported again at the next turn.
                zone.m_active = false;
                reached.push_back(zone.m_name);
            }
        }
    }
    // Clearing a zone objective removes its zone record, so the names are taken first.
    for (const std::string& name : reached) {
        m_simulator.GetQuestSimulator().OnZoneReached(name, false);
    }
}

Entity* ZoneActivationSimulator::FindZoneObject(std::string_view name) const
{
    std::vector<const TileMap*> tileMaps;
    for (const auto& [id, entity] : m_world.GetRegistry().GetView(EntityType::TileMap)) {
        tileMaps.push_back(static_cast<const TileMap*>(entity));
    }
    std::sort(tileMaps.begin(), tileMaps.end(), [](const TileMap* a, const TileMap* b) { return a->m_id < b->m_id; });
    const std::string key(name);
    for (const TileMap* tileMap : tileMaps) {
        // The first tile map in id order that knows the name settles the result, even if its
        // entity can no longer be found; later maps are not searched then.
        const auto found = tileMap->m_names.find(key);
        if (found != tileMap->m_names.end()) {
            return m_world.FindEntity(found->second);
        }
    }
    return nullptr;
}

void ZoneActivationSimulator::ActivateZone(const Entity& zoneObject, int32_t kind, std::string_view name)
{
    TileMap* tileMap = m_world.FindTileMap(zoneObject.m_tileMap);
    if (tileMap == nullptr) {
        return;
    }
    TileMapZone record;
    record.m_active = true;
    record.m_type = static_cast<TileMapZone::ZoneType>(kind);
    record.m_value = zoneObject.m_id;
    record.m_name = std::string(name);
    tileMap->m_zones.push_back(std::move(record));
    // Index, not reference: the path search never touches the zone list, but stay safe.
    const size_t index = tileMap->m_zones.size() - 1;

    // Without a path finder the record stays in the list with no tiles, so a crew member standing
    // on a node never counts as inside.
    if (m_world.m_pathFinder == nullptr) {
        return;
    }
    // Each mask is the one before with some bits cleared: 231 to 199 drops 32, 199 to 198 drops 1,
    // and 198 to 132 drops 66. Later tries therefore forbid less, while the budget goes from 3 to
    // 5.
    for (const ZoneGrowthAttempt& attempt : kZoneGrowthAttempts) {
        PathRequest request;
        request.m_start = zoneObject.GetTile();
        request.m_goal = iVector2(0, 0);
        request.m_budget = attempt.budget;
        request.m_forbidden = attempt.forbidden;
        request.m_jumpHeight = kZoneJumpHeight;
        const PathTreePtr tree = m_world.m_pathFinder->BuildPathTree(request);
        // A try without a tree leaves the tiles of the previous try in place.
        if (tree == nullptr) {
            continue;
        }
        std::vector<iVector2> tiles;
        for (const PathTree::Entry& entry : tree->GetEntries()) {
            tiles.push_back(entry.m_node->m_tile);
        }
        // Replaces the earlier tiles instead of adding to them. If no try finds enough room, the
        // zone keeps the tiles of the last tree that was built.
        tileMap->m_zones[index].m_tiles = std::move(tiles);
        if (HasRoom(tileMap->m_zones[index].m_tiles)) {
            return;
        }
    }
}

void ZoneActivationSimulator::DeactivateZone(const Entity& zoneObject)
{
    TileMap* tileMap = m_world.FindTileMap(zoneObject.m_tileMap);
    if (tileMap == nullptr) {
        return;
    }
    std::vector<TileMapZone>& zones = tileMap->m_zones;
    const auto found = std::find_if(zones.begin(), zones.end(),
                                    [&zoneObject](const TileMapZone& zone) { return zone.m_value == zoneObject.m_id; });
    if (found != zones.end()) {
        // Erasing shifts the records behind it, so references and indices into the zone list must
        // not be held across this call.
        zones.erase(found);
    }
}

// Returns the id of the zone's object, or 0 when no zone of that kind covers the tile. m_active is
// not looked at, so a zone already reached is still found while its record exists.
uint32_t ZoneActivationSimulator::ZoneAt(iVector2 tile, int32_t kind) const
{
    for (const auto& [id, entity] : m_world.GetRegistry().GetView(EntityType::TileMap)) {
        for (const TileMapZone& zone : static_cast<const TileMap*>(entity)->m_zones) {
            if (static_cast<int32_t>(zone.m_type) == kind &&
                std::find(zone.m_tiles.begin(), zone.m_tiles.end(), tile) != zone.m_tiles.end()) {
                return zone.m_value;
            }
        }
    }
    return 0;
}

bool ZoneActivationSimulator::IsZoneObject(uint32_t entityId) const
{
    for (const auto& [id, entity] : m_world.GetRegistry().GetView(EntityType::TileMap)) {
        for (const TileMapZone& zone : static_cast<const TileMap*>(entity)->m_zones) {
            if (zone.m_value == entityId) {
                return true;
            }
        }
    }
    return false;
}

// Counts the tiles free of occupants and stops once there are enough. With a limit of 4, six tiles
// of which three are occupied leave 3, so ActivateZone makes its next try.
bool ZoneActivationSimulator::HasRoom(const std::vector<iVector2>& tiles) const
{
    const EncounterDefinition* encounter = m_world.GetEncounterRecord().m_encounter.get();
    const int32_t required = encounter != nullptr ? encounter->m_characterLimit : kZoneRoomWithoutEncounter;
    // A limit of zero or less asks for no room, so even an empty tile list is enough.
    if (required <= 0) {
        return true;
    }
    const PhysicsSimulator& physics = m_simulator.GetPhysicsSimulator();
    int32_t found = 0;
    for (const iVector2& tile : tiles) {
        if (!physics.IsEntityInTile(tile, kZoneOccupantMask) && ++found >= required) {
            return true;
        }
    }
    return false;
}

bool ZoneActivationSimulator::CrewInZone(const TileMapZone& zone) const
{
    for (const uint32_t id : m_world.GetRosterRecord().m_crew) {
        const Actor* actor = m_world.FindActor(id);
        // Crew members that cannot be found, are being removed or stand on no node are passed
        // over, so they do not hold the others back.
        if (actor == nullptr || actor->GetRemovalState() != 0 || actor->m_currentNode == nullptr) {
            continue;
        }
        // Someone still walking does not count as arrived, even on a zone tile, so a crew merely
        // passing through triggers nothing.
        if (!actor->m_path.IsEmpty()) {
            return false;
        }
        if (std::find(zone.m_tiles.begin(), zone.m_tiles.end(), actor->m_currentNode->m_tile) == zone.m_tiles.end()) {
            return false;
        }
    }
    return true;
}

} // namespace zov
