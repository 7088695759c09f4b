/*
 * Brings actors into a running mission. SpawnReinforcements orders the spawn points of a tile map,
 * gives each a share of the budget, picks actors for it and hands their names to
 * SpawnAtSpawnPoint, which spawns them and sends them to free tiles nearby. SpawnActorNear and
 * SpawnActorAlong place a single actor through SpawnActiveActor and differ in how they choose its
 * walking target. Each spawned actor has its turn reset and is activated before it joins the turn
 * order, and it gets its path after it has been placed.
 */
#include "GameObjectSimulator.h"

#include "Actor.h"
#include "ActorAISimulator.h"
#include "ActorDefinition.h"
#include "ActorMovementSimulator.h"
#include "ActorSimulator.h"
#include "Constants.h"
#include "CrewSimulator.h"
#include "EncounterDefinition.h"
#include "EntitySimulator.h"
#include "EvacuationSimulator.h"
#include "GameObject.h"
#include "Graph.h"
#include "Path.h"
#include "PathFinder.h"
#include "PathTree.h"
#include "PhysicsSimulator.h"
#include "Random.h"
#include "RoomInfo.h"
#include "SequenceSimulator.h"
#include "Simulator.h"
#include "SpawnSelection.h"
#include "TileMap.h"
#include "TileMapSimulator.h"
#include "TileSize.h"
#include "TurnSimulator.h"
#include "WorldState.h"
#include "ZoneActivationSimulator.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>

namespace zov {

namespace {

// The walk-off search around a spawn point.
constexpr float kSpawnWalkBudget = 5.0f;
constexpr uint32_t kSpawnWalkForbidden = 135;
// Tiles more rows away than this from the spawn are not walked to by SpawnActorNear.
constexpr int32_t kSpawnNearRows = 6;
// Floor nodes SpawnActorAlong may walk over.
constexpr uint32_t kSpawnFloorNodeKind = 32;

fpVector2 SpawnStandPoint(const iVector2& tile)
{
    return TileFloorCentre(tile);
}

float SpawnDistance(const fpVector2& a, const fpVector2& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

int32_t SpawnRoundHalfAway(float value)
{
    return static_cast<int32_t>(std::round(value));
}

GraphNode* SpawnNodeAt(const WorldState& world, const iVector2& tile)
{
    // Tiles may belong to different tile maps, so the map is looked up for each tile; a tile
    // outside all of them has no node.
    TileMap* tileMap = world.GetTileMapAtTile(tile);
    return tileMap != nullptr ? tileMap->GetNodeAt(tile) : nullptr;
}

// Sends a freshly spawned actor on its walk off the spawn tile; false when no path leads there.
bool WalkSpawnedActorTo(Simulator& simulator, const WorldState& world, Actor& actor, const iVector2& target)
{
    Path path;
    simulator.GetActorSimulator().GetMovement().RequestPath(actor, target, 0, path);
    // Without a path the actor is left untouched, so the caller can try another tile.
    if (path.IsEmpty()) {
        return false;
    }
    actor.m_path = std::move(path);
    simulator.GetTileMapSimulator().ApplyDoorToGraph(actor, SpawnNodeAt(world, target));
    return true;
}

} // namespace

// Works in two passes: the first finds the highest priority recorded on the tile maps, the second
// looks for the nearest spawn point carrying exactly that priority. If no point matches, lower
// priorities are not tried and the result is null.
GameObject* GameObjectSimulator::PickSpawnPoint(const fpVector2& position)
{
    std::vector<TileMap*> tileMaps;
    int32_t best = INT32_MIN;
    for (const auto& [id, entity] : m_world.GetRegistry().GetView(EntityType::TileMap)) {
        TileMap* tileMap = static_cast<TileMap*>(entity);
        tileMaps.push_back(tileMap);
        best = std::max(best, static_cast<int32_t>(tileMap->m_simulatorValues[1]));
    }
    // Sorting by id makes the visiting order independent of the registry's. Together with the
    // strict comparison below, the first of two equally distant points is kept.
    std::sort(tileMaps.begin(), tileMaps.end(), [](const TileMap* a, const TileMap* b) { return a->m_id < b->m_id; });

    const ZoneActivationSimulator& zones = m_simulator.GetZoneActivationSimulator();
    GameObject* nearest = nullptr;
    float nearestDistance = 0.0f;
    for (const TileMap* tileMap : tileMaps) {
        for (const RoomInfo& room : tileMap->m_rooms) {
            for (const uint32_t id : room.m_lists[1]) {
                GameObject* point = m_world.FindGameObject(id);
                if (point == nullptr || point->m_properties.GetInt("SpawnPrio", INT32_MIN) != best ||
                    zones.IsZoneObject(id)) {
                    continue;
                }
                const float distance = SpawnDistance(point->m_physics.GetPosition(), position);
                if (nearest == nullptr || distance < nearestDistance) {
                    nearest = point;
                    nearestDistance = distance;
                }
            }
        }
    }
    return nearest;
}

float GameObjectSimulator::SpawnReinforcements(int32_t tier, uint32_t tileMapId, int32_t specificPriority, float budget)
{
    const EncounterDefinition* encounter = m_world.GetEncounterRecord().m_encounter.get();
    const TileMap* tileMap = m_world.FindTileMap(tileMapId);
    // The tier is checked before GetAlarmTier is called for it.
    if (encounter == nullptr || !encounter->HasAlarmTier(tier) || tileMap == nullptr || tileMap->m_rooms.empty()) {
        return 0.0f;
    }
    const EncounterDefinition::ReinforcementTier& record = encounter->GetAlarmTier(tier);

    const ZoneActivationSimulator& zones = m_simulator.GetZoneActivationSimulator();
    // The reversed order puts the highest priority first. Points without a "SpawnPrio" count as 0
    // here.
    std::map<int32_t, std::vector<GameObject*>, std::greater<>> buckets;
    for (const RoomInfo& room : tileMap->m_rooms) {
        for (const uint32_t id : room.m_lists[1]) {
            GameObject* point = m_world.FindGameObject(id);
            if (point != nullptr && !zones.IsZoneObject(id) && point->m_activation.enabled) {
                buckets[point->m_properties.GetInt("SpawnPrio", 0)].push_back(point);
            }
        }
    }
    if (buckets.empty()) {
        return 0.0f;
    }
    // The list is moved out before the map is cleared, as clearing would destroy it. When no point
    // has the asked priority, the buckets stay as they are and all priorities take part.
    if (const auto only = buckets.find(specificPriority); only != buckets.end()) {
        std::vector<GameObject*> kept = std::move(only->second);
        buckets.clear();
        buckets[specificPriority] = std::move(kept);
    }

    // The middle of the crew, from which the nearest or farthest points are judged; random
    // placement does not need it.
    fpVector2 centre(0.0f, 0.0f);
    if (record.m_position != EncounterDefinition::SpawnPosition_Random) {
        std::vector<iVector2> tiles;
        for (const Actor* actor : m_simulator.GetCrewSimulator().GetCrewActors()) {
            tiles.push_back(actor->GetTile());
        }
        // With no crew actors the crew marker's tile stands in, which also keeps the division
        // below from dividing by 0.
        if (tiles.empty()) {
            tiles.push_back(m_simulator.GetCrewSimulator().FirstCrewMarkerTile());
        }
        for (const iVector2& tile : tiles) {
            centre += TileCentre(tile);
        }
        centre.x /= static_cast<float>(tiles.size());
        centre.y /= static_cast<float>(tiles.size());
    }

    std::vector<GameObject*> order;
    // Points are shuffled or sorted within their own priority, so a far point of high priority
    // still comes before a near one of low priority.
    for (auto& [priority, points] : buckets) {
        if (record.m_position == EncounterDefinition::SpawnPosition_Random) {
            if (Random* random = GetGlobalRandom()) {
                EvacuationSimulator::Shuffle(points, *random);
            }
        } else {
            const bool nearestFirst = record.m_position == EncounterDefinition::SpawnPosition_Nearest;
            // A stable sort leaves points at equal distance in the order of the rooms.
            std::stable_sort(points.begin(), points.end(), [&](const GameObject* a, const GameObject* b) {
                const float da = SpawnDistance(a->m_physics.GetPosition(), centre);
                const float db = SpawnDistance(b->m_physics.GetPosition(), centre);
                return nearestFirst ? da < db : da > db;
            });
        }
        order.insert(order.end(), points.begin(), points.end());
    }

    const int32_t doors = record.m_doors;
    if (doors <= 0) {
        return 0.0f;
    }
    float carry = 0.0f;
    float spent = 0.0f;
    // Each door gets budget / doors even when there are fewer points than doors. With a budget of
    // 10, 4 doors and 2 points, only 5 is handed out.
    const size_t used = std::min(order.size(), static_cast<size_t>(doors));
    for (size_t i = 0; i < used; ++i) {
        // What one point does not spend passes to the next. With shares of 2.5, a first pick
        // costing 2 leaves 0.5, so the second point has 3 to spend. A point that could afford
        // nothing passes on its whole share.
        carry += budget / static_cast<float>(doors);
        std::vector<PreplacedActor> preplaced;
        // The number of actors is left unlimited, so it is the cost that bounds the picks.
        int32_t remainingCount = INT32_MAX;
        float remainingCost = carry;
        const std::vector<SpawnPick> picks =
            SelectSpawns(record.m_entries, m_world.m_spawnCounts, preplaced, remainingCount, remainingCost);
        if (picks.empty()) {
            continue;
        }
        std::vector<mapped_const_string_ref> names;
        for (const SpawnPick& pick : picks) {
            names.push_back(pick.m_definition->GetName());
        }
        // SelectSpawns takes what it spends out of remainingCost, so the difference is the price
        // of the picks.
        const float cost = carry - remainingCost;
        // Spawning happens inside the loop because it registers the actors in m_spawnCounts, which
        // the selection for the next point reads.
        SpawnAtSpawnPoint(names, *order[i]);
        carry -= cost;
        spent += cost;
    }
    return spent;
}

void GameObjectSimulator::SpawnAtSpawnPoint(const std::vector<mapped_const_string_ref>& names, GameObject& spawnPoint)
{
    const iVector2 spawnTile = spawnPoint.GetTile();
    // The reachable tiles are searched once and shared by all the actors of this call. Without a
    // path finder the list stays empty and the actors remain on the spawn tile.
    std::vector<iVector2> candidates;
    if (m_world.m_pathFinder != nullptr) {
        PathRequest request;
        request.m_start = spawnTile;
        request.m_goal = spawnTile;
        request.m_budget = kSpawnWalkBudget;
        request.m_forbidden = kSpawnWalkForbidden;
        if (const PathTreePtr tree = m_world.m_pathFinder->BuildPathTree(request)) {
            for (const PathTree::Entry& entry : tree->GetEntries()) {
                // The spawn point itself is where an actor stays when no tile is left.
                if (entry.m_node != nullptr && entry.m_node->m_tile != spawnTile) {
                    candidates.push_back(entry.m_node->m_tile);
                }
            }
        }
    }
    const bool visible = !m_world.IsTileHiddenUnder(spawnPoint, false);
    const TurnSimulator& turns = m_simulator.GetTurnSimulator();
    // New actors keep their actions just when it is the player's faction's turn and at least one
    // of its active actors can still do something.
    bool canAct = false;
    if (m_world.GetCurrentFaction() == m_world.GetPlayerFaction()) {
        for (const uint32_t id : m_world.GetTurnRecord().m_activeActors) {
            const Actor* actor = m_world.FindActor(id);
            canAct = canAct || (actor != nullptr && !turns.IsActorExhausted(actor));
        }
    }

    ActorSimulator& actors = m_simulator.GetActorSimulator();
    ActorMovementSimulator& movement = actors.GetMovement();
    TileMapSimulator& tileMaps = m_simulator.GetTileMapSimulator();
    // Actors only start walking here, so their target tiles are not occupied yet. This list keeps
    // two of them from being sent to the same tile.
    std::vector<iVector2> taken;
    std::vector<int32_t> spawnedIds;
    for (const mapped_const_string_ref& name : names) {
        // An unknown name is reported once by the entity simulator and skipped.
        Actor* actor = m_simulator.GetEntitySimulator().SpawnActor(name.c_str(), SpawnStandPoint(spawnTile), true);
        if (actor == nullptr) {
            continue;
        }
        const ActorDefinition& definition = actor->GetActorDefinition();
        const fpVector2 stand = SpawnStandPoint(tileMaps.RaiseTileForActor(definition, spawnTile));
        m_world.m_spawnCounts.Register(*actor, 0);
        TurnSimulator::ResetActorTurn(*actor);
        actor->m_activated = true;
        actors.GetAI().CollectKnownTargets(*actor);
        // This follows ResetActorTurn so that the reset cannot overwrite it.
        if (!canAct) {
            actor->m_actionsLeft = 0;
        }
        if (visible) {
            // Revealed by the "spawn" step.
            actor->m_fading = true;
            actor->m_fadeAmount = 1.0f;
            actor->m_holdTimer = 100.0f;
        }
        m_simulator.GetTurnSimulator().JoinAfterCurrentActor(*actor);
        movement.PlaceActor(*actor, stand);
        spawnedIds.push_back(static_cast<int32_t>(actor->m_id));

        // Tiles beside an enemy are tried only after every other one.
        std::vector<iVector2> deferred;
        bool placed = false;
        auto tryTile = [&](const iVector2& tile, bool firstPass) {
            if (std::find(taken.begin(), taken.end(), tile) != taken.end() ||
                m_simulator.GetPhysicsSimulator().IsTileBlocked(tile, actor)) {
                return false;
            }
            if (firstPass && actors.HasAdjacentActors(*actor, tile, false)) {
                deferred.push_back(tile);
                return false;
            }
            // A tile without a path is not marked as taken, so a later actor may still try it.
            if (!WalkSpawnedActorTo(m_simulator, m_world, *actor, tileMaps.RaiseTileForActor(definition, tile))) {
                return false;
            }
            actor->m_poseRefresh = true;
            taken.push_back(tile);
            return true;
        };
        for (const iVector2& tile : candidates) {
            if (tryTile(tile, true)) {
                placed = true;
                break;
            }
        }
        // With firstPass false nothing is added to deferred, so it is not changed while it is
        // being walked through. If these tiles fail too, the actor stays at the spawn point.
        for (size_t i = 0; !placed && i < deferred.size(); ++i) {
            placed = tryTile(deferred[i], false);
        }
    }

    // The same visible flag made the actors faded above, so the step that reveals them is queued
    // in exactly those cases.
    if (!spawnedIds.empty() && visible) {
        m_simulator.GetSequenceSimulator().PushSpawn(spawnPoint, spawnedIds, CurveType::SmoothStep, "spawn",
                                                     Constants::GetDefault().m_introCameraReinforcementsSpeed);
    }
}

// The shared start of the single spawns. Unlike SpawnAtSpawnPoint it does not register the actor
// in m_spawnCounts, does not fade it and queues no "spawn" step.
Actor* GameObjectSimulator::SpawnActiveActor(std::string_view name, const fpVector2& position, bool keepActions)
{
    Actor* actor = m_simulator.GetEntitySimulator().SpawnActor(name, position, true);
    if (actor == nullptr) {
        return nullptr;
    }
    TurnSimulator::ResetActorTurn(*actor);
    actor->m_activated = true;
    ActorSimulator& actors = m_simulator.GetActorSimulator();
    actors.GetAI().CollectKnownTargets(*actor);
    if (!keepActions) {
        actor->m_actionsLeft = 0;
    }
    m_simulator.GetTurnSimulator().JoinAfterCurrentActor(*actor);
    actors.GetMovement().PlaceActor(*actor, position);
    return actor;
}

Actor* GameObjectSimulator::SpawnActorNear(std::string_view name, const fpVector2& position, bool keepActions,
                                           float maxDistance)
{
    Actor* actor = SpawnActiveActor(name, position, keepActions);
    // An actor that did not end up on a graph node has nowhere to search from and is returned
    // where it stands.
    if (actor == nullptr || actor->m_currentNode == nullptr) {
        return actor;
    }
    ActorMovementSimulator& movement = m_simulator.GetActorSimulator().GetMovement();
    const iVector2 start = actor->m_currentNode->m_tile;
    std::vector<iVector2> reachable;
    // The smaller of the actor's own walking distance and the caller's limit bounds the search.
    movement.GetReachableTiles(*actor, start, reachable, 0.0f,
                               std::min(actor->GetActorDefinition().m_walkDistance, maxDistance));
    std::vector<iVector2> kept;
    for (const iVector2& tile : reachable) {
        // From row 10, for instance, rows 4 to 16 are kept, however many columns away the tile is.
        if (std::abs(tile.y - start.y) <= kSpawnNearRows) {
            kept.push_back(tile);
        }
    }
    if (kept.empty()) {
        return actor;
    }
    const int32_t last = static_cast<int32_t>(kept.size()) - 1;
    Random* random = GetGlobalRandom();
    // With a single tile, or without a global generator, the first tile is taken.
    const int32_t index = last > 0 && random != nullptr ? random->NextInt(last) : 0;
    WalkSpawnedActorTo(m_simulator, m_world, *actor, kept[static_cast<size_t>(index)]);
    return actor;
}

Actor* GameObjectSimulator::SpawnActorAlong(std::string_view name, const fpVector2& position, const iVector2& direction,
                                            bool keepActions)
{
    Actor* actor = SpawnActiveActor(name, position, keepActions);
    if (actor == nullptr) {
        return nullptr;
    }
    const float dx = static_cast<float>(direction.x);
    const float dy = static_cast<float>(direction.y);
    const float length = std::hypot(dx, dy);
    iVector2 target = TileAt(position);
    // A direction of (0, 0) skips the stepping, which would divide by 0, and the target stays the
    // actor's own tile.
    if (length > 0.0f) {
        // The direction is reduced to one of eight neighbour steps, and its length gives their
        // number. For (4, 1) the length is about 4.12, so the step is (1, 0) and is taken 4 times:
        // the slight slant is lost.
        const iVector2 step(SpawnRoundHalfAway(dx / length), SpawnRoundHalfAway(dy / length));
        const int32_t count = SpawnRoundHalfAway(length);
        const uint32_t blocked = actor->GetActorDefinition().m_pathBlock;
        for (int32_t i = 0; i < count; ++i) {
            const iVector2 next(target.x + step.x, target.y + step.y);
            const GraphNode* node = SpawnNodeAt(m_world, next);
            // The walk ends before the first tile that is not floor or that blocks this actor, so
            // target is the last good one and gaps are not jumped.
            if (node == nullptr || node->m_kind != kSpawnFloorNodeKind || (node->m_dynamicFlags & blocked) != 0) {
                break;
            }
            target = next;
        }
    }
    WalkSpawnedActorTo(m_simulator, m_world, *actor, target);
    return actor;
}

} // namespace zov
