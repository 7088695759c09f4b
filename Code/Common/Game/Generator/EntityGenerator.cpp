/*
 * Fills a level's spawn list: it drops placed objects that do not fit their tile, thins grouped
 * ones to their rates, then adds pickups, mission objects, enemies and bonus actors within budgets
 * that grow with the size of the map. Generate runs these steps in a fixed order over three shared
 * pieces: the Analysis of the rooms, the Occupancy of the tiles and the spawn list itself.
 * Occupancy and the enemy candidates refer to spawns by list index, so a dropped spawn is flagged
 * with m_removed and stays in the list. The steps draw from one random sequence, so adding,
 * dropping or reordering a draw changes the draws after it.
 */
#include "EntityGenerator.h"

#include "ActorDefinition.h"
#include "DifficultyDefinition.h"
#include "GameContext.h"
#include "GameObjectDefinition.h"
#include "GeneratorDefinition.h"
#include "GroupDefinition.h"
#include "LogHandler.h"
#include "PickupDefinition.h"
#include "Random.h"
#include "SpawnEntryList.h"
#include "TileMap.h"
#include "TileSize.h"
#include "WorldState.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <sstream>
#include <string>

namespace zov {

namespace {

constexpr int kEntityGenLogChannel = 0;
constexpr int kEntityGenLogWarning = 3;
// Passes of PlaceRequests: nine by chance, the last takes any room.
constexpr int32_t kEntityGenPasses = 10;
// Room capacities come from level data; a pick loop never runs longer than this.
constexpr int32_t kEntityGenMaxPicks = 4096;

// The file and line in the log entry are those of this helper, so the message text itself has to
// say which definition it is about.
void EntityGenLog(const std::ostringstream& message)
{
    LogMessage(kEntityGenLogChannel, LogHandler::LevelType(kEntityGenLogWarning), message, __FILE__, __LINE__, "",
               "EntityGenerator");
}

// The global Random must exist before a generation starts, as the pointer is used without a check.
Random& EntityGenRandom()
{
    return *GetGlobalRandom();
}

template <class T>
void EntityGenShuffle(std::vector<T>& items)
{
    const auto n = static_cast<int32_t>(items.size());
    // Swaps each position with a random one from itself to the end. The range's upper bound has to
    // be exclusive, since items[n] does not exist. The last position still uses up a draw although
    // it can only swap with itself.
    for (int32_t i = 0; i < n; ++i) {
        std::swap(items[static_cast<size_t>(i)], items[static_cast<size_t>(EntityGenRandom().NextIntRange(i, n))]);
    }
}

// Actors are looked up first, so a name present in both tables means the actor.
const GameObjectDefinition* EntityGenFindDefinition(mapped_const_string_ref name)
{
    if (const ActorDefinition* actor = ActorDefinition::GetTable().Find(name)) {
        return actor;
    }
    return GameObjectDefinition::GetTable().Find(name);
}

// Gives the group whose spawn rates apply to this object. An empty result keeps the object out of
// EntityGenThinGroups altogether.
mapped_const_string_ref EntityGenSpawnGroup(const SpawnEntity& spawn)
{
    if (spawn.m_footprint.m_definition != nullptr) {
        return spawn.m_footprint.m_definition->m_spawnGroup;
    }
    // A name without a definition may stand for another's ("oil_patch_wide").
    if (!spawn.m_footprint.m_name.empty()) {
        if (const GameObjectDefinition* other = GameObjectDefinition::GetTable().Find(spawn.m_footprint.m_name)) {
            return other->m_spawnGroup;
        }
    }
    return {};
}

bool EntityGenIsActor(const SpawnEntity& spawn)
{
    return spawn.m_footprint.m_kind[0] == EntityGenerator::kOccupancyActor;
}

// An entry's actors: one actor definition, or the actor members of a group.
struct EntityGenGroup
{
    std::vector<mapped_const_string_ref> m_names;
    // Sum of the members' m_spawnCost; the group is picked and paid for as a whole.
    float m_cost = 0.0f;
};

// An actor's name wins over a group's. Group members that are not actors themselves are dropped,
// so a group inside a group adds nothing, while a member listed twice counts and costs twice. An
// unknown name gives an empty group, which the callers must cope with.
EntityGenGroup EntityGenExpand(mapped_const_string_ref name)
{
    EntityGenGroup group;
    const auto add = [&group](const ActorDefinition& actor) {
        group.m_names.push_back(actor.GetName());
        group.m_cost += actor.m_spawnCost;
    };
    if (const ActorDefinition* actor = ActorDefinition::GetTable().Find(name)) {
        add(*actor);
    } else if (const GroupDefinition* members = GroupDefinition::GetTable().Find(name)) {
        for (const mapped_const_string_ref& member : members->m_entries) {
            if (const ActorDefinition* memberActor = ActorDefinition::GetTable().Find(member)) {
                add(*memberActor);
            }
        }
    }
    return group;
}

// An actor of the level that a Preplaced entry may take instead of a new one.
struct EntityGenCandidate
{
    mapped_const_string_ref m_name;
    // Index into the spawn list, used to bring the actor back once it has been chosen.
    int32_t m_spawnIndex = -1;
    // Cleared when an entry takes the candidate, so that no actor is chosen twice.
    bool m_available = true;
};

// The outcome for one room: m_names are actors still to be spawned, m_candidates are level actors
// to be kept, and the count and cost cover both kinds.
struct EntityGenChoice
{
    std::vector<mapped_const_string_ref> m_names;
    std::vector<int32_t> m_candidates; // indices into the candidate list
    int32_t m_count = 0;
    float m_cost = 0.0f;
};

// Chooses entries by ascending priority, each priority's entries shuffled, until a
// full pass adds nothing within the count and cost. Max 0 means no limit; counters
// carry the uses of each entry over the calls of one generation.
EntityGenChoice EntityGenPlaceSpawnEntries(const SpawnEntryList& list, std::vector<EntityGenCandidate>& candidates,
                                           std::vector<int32_t>& counters, int32_t maxCount, float maxCost)
{
    EntityGenChoice choice;
    std::map<int32_t, std::vector<size_t>> byPriority;
    for (size_t i = 0; i < list.m_entries.size(); ++i) {
        // The map keeps the priorities ascending, and indices rather than entries are stored so
        // that counters can be addressed with them.
        byPriority[list.m_entries[i].m_priority].push_back(i);
    }
    maxCount = std::min(maxCount, kEntityGenMaxPicks);
    bool added = true;
    // After each pick the search starts again at the lowest priority number, so later priorities
    // only get what earlier ones cannot use. With a cost limit of 5, a priority 0 entry costing 2
    // and a priority 1 entry costing 1, the picks are 2, 2 and then 1, provided the counts allow
    // it.
    while (added) {
        added = false;
        for (auto& [priority, indices] : byPriority) {
            EntityGenShuffle(indices);
            for (const size_t i : indices) {
                const SpawnEntryList::Entry& entry = list.m_entries[i];
                // The counters outlive this call, so an entry's maximum holds for the whole map
                // and not for each room.
                if (entry.m_max > 0 && counters[i] >= entry.m_max) {
                    continue;
                }
                EntityGenGroup group;
                int32_t candidate = -1;
                if (entry.m_preplaced) {
                    for (size_t c = 0; c < candidates.size(); ++c) {
                        if (candidates[c].m_available && candidates[c].m_name == entry.m_name) {
                            candidate = static_cast<int32_t>(c);
                            break;
                        }
                    }
                    // A Preplaced entry needs both a free actor of that name in this room and an
                    // actor definition to take the cost from; it never creates a new actor.
                    const ActorDefinition* actor = ActorDefinition::GetTable().Find(entry.m_name);
                    if (candidate < 0 || actor == nullptr) {
                        continue;
                    }
                    group.m_names.push_back(entry.m_name);
                    group.m_cost = actor->m_spawnCost;
                } else {
                    group = EntityGenExpand(entry.m_name);
                }
                const auto count = static_cast<int32_t>(group.m_names.size());
                // A group fits whole or not at all. The cost test is written as a negated <= so
                // that a NaN cost or budget rejects the entry too. Skipping empty groups matters
                // for the loop's end: they would add nothing and yet count as a pick.
                if (count == 0 || choice.m_count + count > maxCount || !(choice.m_cost + group.m_cost <= maxCost)) {
                    continue;
                }
                // Counts uses of the entry, not actors: a group of three raises it by one.
                ++counters[i];
                choice.m_count += count;
                choice.m_cost += group.m_cost;
                if (candidate >= 0) {
                    candidates[static_cast<size_t>(candidate)].m_available = false;
                    choice.m_candidates.push_back(candidate);
                } else {
                    choice.m_names.insert(choice.m_names.end(), group.m_names.begin(), group.m_names.end());
                }
                added = true;
                break;
            }
            if (added) {
                break;
            }
        }
    }
    return choice;
}

// Each room's share of a budget by its tile count, and its own copy of its tiles.
void EntityGenSplitBudget(const TileMap& tileMap, EntityGenerator::Analysis& analysis, float budget,
                          std::vector<std::vector<iVector2>>& roomTiles)
{
    roomTiles.resize(analysis.m_rooms.size());
    for (size_t i = 0; i < analysis.m_rooms.size(); ++i) {
        // Rooms of the tile map and of the analysis share their index. A room with 200 of 1000
        // tiles gets 10 out of a budget of 50.
        const auto tiles = static_cast<float>(tileMap.m_rooms[i].m_values[RoomInfo::kTileCount]);
        analysis.m_rooms[i].m_budget = tiles / analysis.m_totalRoomTiles * budget;
        // SpawnInRoom gets this list by a changeable reference; working on a copy leaves
        // m_reachable whole for the steps that follow.
        roomTiles[i] = analysis.m_rooms[i].m_reachable;
    }
}

// Spawns names in order until one fails; returns how many were placed.
size_t EntityGenSpawnNames(TileMap& tileMap, std::vector<iVector2>& roomTiles, int32_t room,
                           EntityGenerator::Occupancy& occupancy, const std::vector<mapped_const_string_ref>& names,
                           size_t first, const EntityGenerator::Analysis& analysis, std::vector<SpawnEntity>& spawnList)
{
    // Stopping at the first failure makes the result a position as well: first plus the returned
    // count is the name to go on with, which is how EntityGenEnemies moves the rest of a group to
    // another room.
    size_t i = first;
    while (i < names.size() && EntityGenerator::SpawnInRoom(tileMap, roomTiles, room, occupancy, 1, 0.0f, names[i], 0,
                                                            -1, analysis, spawnList) > 0) {
        ++i;
    }
    return i - first;
}

// Steps of Generate, in order.

bool EntityGenShouldRemove(const TileMap& tileMap, const SpawnEntity& spawn)
{
    const PatchEntityFootprint& data = spawn.m_footprint;
    if (data.m_removeFlying) {
        // A tile without a graph node counts as unsuitable, just like one whose node has none of
        // the tested kind bits.
        const GraphNode* node = const_cast<TileMap&>(tileMap).GetGraph().GetNode(data.m_tile);
        if (node == nullptr || (node->m_kind & 0x1c) == 0) {
            return true;
        }
    }
    if (data.m_removeBlocked && tileMap.IsBlockedTile(data.m_tile)) {
        return true;
    }
    if (data.m_removeUnattached && spawn.m_entity != nullptr) {
        const double twoPi = 2.0 * std::numbers::pi;
        // fmod keeps the sign of its input, so negative angles are moved up by a full turn. A
        // rotation of -pi/2 becomes 3*pi/2 and ends in the last of the four branches below.
        double a = std::fmod(static_cast<double>(spawn.m_entity->rotation), twoPi);
        if (a < 0.0) {
            a += twoPi;
        }
        const fpVector2 p = spawn.GetPosition();
        const auto tile = [](float x, float y) { return TileAt(fpVector2(x, y)); };
        const auto wall = [&](float ax, float ay, float bx, float by) {
            return EntityGenerator::IsWallBehind(tileMap, tile(ax, ay), tile(bx, by));
        };
        const double pi = std::numbers::pi;
        // The angle is sorted into four quarters centred on 0, pi/2, pi and 3*pi/2, and the wall
        // is sought on the side belonging to that quarter: larger y, smaller x, smaller y, larger
        // x. The two sideways cases probe at 30 above and below the position, and both probes must
        // find a wall.
        bool attached = false;
        if (a > 7.0 * pi / 4.0 || a < pi / 4.0) {
            attached = wall(p.x, p.y + 30.0f, p.x, p.y + 90.0f);
        } else if (a < 3.0 * pi / 4.0) {
            attached =
                wall(p.x, p.y - 30.0f, p.x - 120.0f, p.y - 30.0f) && wall(p.x, p.y + 30.0f, p.x - 120.0f, p.y + 30.0f);
        } else if (a < 5.0 * pi / 4.0) {
            attached = wall(p.x, p.y - 30.0f, p.x, p.y - 90.0f);
        } else {
            attached =
                wall(p.x, p.y - 30.0f, p.x + 120.0f, p.y - 30.0f) && wall(p.x, p.y + 30.0f, p.x + 120.0f, p.y + 30.0f);
        }
        if (!attached) {
            return true;
        }
    }
    return false;
}

void EntityGenThinGroups(const GeneratorDefinition& definition, std::vector<SpawnEntity>& spawnList)
{
    // Ordered maps, so a seed always draws for the groups in the same order.
    std::map<std::string, std::map<int32_t, std::vector<int32_t>>> groups;
    // Spawns already removed or marked m_forceSpawn are left out, so they are neither thinned nor
    // counted against a group's limits.
    for (size_t i = 0; i < spawnList.size(); ++i) {
        const SpawnEntity& spawn = spawnList[i];
        if (spawn.m_removed || spawn.m_footprint.m_forceSpawn) {
            continue;
        }
        const mapped_const_string_ref group = EntityGenSpawnGroup(spawn);
        if (!group.empty()) {
            groups[group.c_str()][spawn.m_roomId].push_back(static_cast<int32_t>(i));
        }
    }
    // Groups without a rate in the generator definition get a null here and keep all their spawns.
    const auto rateOf = [&](const std::string& name) -> const GeneratorDefinition::SpawnRate* {
        const auto found = definition.m_spawnRates.find(InternString(name));
        return found == definition.m_spawnRates.end() ? nullptr : &found->second;
    };
    // The room limits go first and the map limit then works on what is left. With three rooms of
    // four spawns, a room rate of 0.5, no room maximum and a global maximum of 5, each room keeps
    // two and the second pass removes one of those six.
    for (const auto& [name, rooms] : groups) {
        if (const GeneratorDefinition::SpawnRate* rate = rateOf(name)) {
            for (const auto& [room, indices] : rooms) {
                EntityGenerator::SelectSpawns(indices, rate->m_roomMaxCount, GeneratorDefinition::SpawnStrategy_Default,
                                              spawnList, std::clamp(rate->m_roomRate, 0.0f, 1.0f));
            }
        }
    }
    for (const auto& [name, rooms] : groups) {
        if (const GeneratorDefinition::SpawnRate* rate = rateOf(name)) {
            std::vector<int32_t> all;
            for (const auto& [room, indices] : rooms) {
                all.insert(all.end(), indices.begin(), indices.end());
            }
            // A rate of 1 leaves only the maximum to act, as the room pass has already applied the
            // rate. The index list still holds spawns removed there; SelectSpawns filters them
            // out.
            EntityGenerator::SelectSpawns(all, rate->m_globalMaxCount, rate->m_strategy, spawnList, 1.0f);
        }
    }
}

// False when the pickup's game object is missing: the generation ends there.
bool EntityGenPickups(TileMap& tileMap, const GeneratorDefinition& definition,
                      const MissionSpawnRequests& missionRequests, EntityGenerator::Analysis& analysis,
                      EntityGenerator::Occupancy& occupancy, std::vector<SpawnEntity>& spawnList)
{
    // A generator without a known pickup definition is a normal case: it places no pickups and the
    // generation goes on.
    const PickupDefinition* pickup = PickupDefinition::GetTable().Find(definition.m_pickups);
    if (pickup == nullptr) {
        return true;
    }
    const float tier = definition.m_lootTier;
    if (!(tier > 0.0f)) {
        // The density's logarithm is undefined there: no pickups rather than garbage.
        std::ostringstream message;
        message << "Generator " << definition.m_name << " uses Pickups " << definition.m_pickups << " with LootTier "
                << tier << "; LootTier must be positive. No pickups placed.";
        EntityGenLog(message);
        return true;
    }
    int64_t minimum = 0;
    if (const auto found = missionRequests.m_minimumPickups.find(pickup->m_gameObject);
        found != missionRequests.m_minimumPickups.end()) {
        minimum = std::max(0, found->second);
    }
    // The densities are per reachable tile and scaled by the loot multiplier, the last constant is
    // per map. At tier 10 with a logarithmic density of 0.01, a linear one of 0.001 and a constant
    // one of 0.02, that is 0.04 per tile; with 100 tiles, a multiplier of 1 and a map constant of
    // 2 the amount is 6.
    const double amount =
        (static_cast<double>(pickup->m_amountDensityLogarithmic) * std::log10(tier) +
         static_cast<double>(pickup->m_amountDensityLinear) * tier + pickup->m_amountDensityConstant) *
            definition.m_lootMultiplier * analysis.m_totalReachable +
        pickup->m_amountConstant;
    int64_t n = 0;
    // An infinite or NaN amount leaves n at zero, since converting it to an integer would be
    // undefined; the mission's minimum still applies below.
    if (std::isfinite(amount)) {
        // Never more requests than tiles to take them: a loot tile holds one.
        const double bounded = std::clamp(amount, -1.0, static_cast<double>(analysis.m_totalReachable));
        n = static_cast<int64_t>(bounded);
        const double fraction = bounded - static_cast<double>(n);
        // The fraction becomes a chance for one more: 6.3 gives six pickups, and seven in about
        // three of ten cases.
        if (fraction > 0.0 && EntityGenRandom().NextFloat() < fraction) {
            ++n;
        }
    }
    // The mission's minimum overrides the computed amount, but not the number of reachable tiles.
    // It also lifts a negative amount to at least zero.
    n = std::max(n, std::min<int64_t>(minimum, static_cast<int64_t>(analysis.m_totalReachable)));

    std::vector<EntityGenerator::Request> requests;
    for (int64_t i = 0; i < n; ++i) {
        // Looked up inside the loop, so a missing game object ends the generation only if at least
        // one pickup is wanted.
        const GameObjectDefinition* object = GameObjectDefinition::GetTable().Find(pickup->m_gameObject);
        if (object == nullptr) {
            return false;
        }
        requests.push_back({pickup->m_gameObject, object->m_objectiveGroup, 0, -1, object->m_spawnMinDepth, true});
    }
    // The requests are all alike, so this does not change where they go by itself, but its draws
    // shift the random sequence for everything that follows.
    EntityGenShuffle(requests);
    EntityGenerator::PlaceRequests(tileMap, requests, 0, analysis, occupancy, spawnList);
    return true;
}

// Mission objects are first matched with objects the level already has, and only the shortfall is
// requested anew. For a count of 3 with two fitting objects in the list, both are tagged and one
// request is added.
void EntityGenMissionRequests(TileMap& tileMap, const MissionSpawnRequests& missionRequests,
                              EntityGenerator::Analysis& analysis, EntityGenerator::Occupancy& occupancy,
                              std::vector<SpawnEntity>& spawnList)
{
    std::vector<EntityGenerator::Request> requests;
    for (const MissionSpawnRequests::Entry& entry : missionRequests.m_entries) {
        const GameObjectDefinition* definition = EntityGenFindDefinition(entry.m_name);
        if (definition == nullptr) {
            break;
        }
        std::vector<int32_t> existing;
        for (size_t i = 0; i < spawnList.size(); ++i) {
            const SpawnEntity& spawn = spawnList[i];
            // Only spawns that are still untagged and without an objective qualify, so two entries
            // of the same name cannot claim the same object.
            if (spawn.m_requestTag == 0 && !spawn.m_removed && spawn.m_objectiveIndex < 0 &&
                spawn.m_entity != nullptr && spawn.m_entity->definition == entry.m_name) {
                existing.push_back(static_cast<int32_t>(i));
            }
        }
        EntityGenShuffle(existing);
        int32_t assigned = 0;
        for (const int32_t index : existing) {
            if (assigned >= entry.m_count) {
                break;
            }
            SpawnEntity& spawn = spawnList[static_cast<size_t>(index)];
            spawn.m_requestTag = entry.m_tag;
            spawn.m_objectiveIndex = entry.m_objective;
            // Marks the spawn as settled: EntityGenEnemies skips generated spawns when it takes
            // the level's own actors out, which would otherwise remove a mission target.
            spawn.m_generated = true;
            occupancy.Register(spawn, index);
            ++assigned;
        }
        for (int32_t i = assigned; i < entry.m_count; ++i) {
            requests.push_back({entry.m_name, definition->m_objectiveGroup, entry.m_tag, entry.m_objective,
                                definition->m_spawnMinDepth, false});
        }
    }
    // Mode 1 keeps these requests out of rooms that forbid objectives, in addition to those that
    // forbid everything.
    EntityGenerator::PlaceRequests(tileMap, requests, 1, analysis, occupancy, spawnList);
}

void EntityGenEnemies(TileMap& tileMap, const GeneratorDefinition& definition, float multiplier,
                      EntityGenerator::Analysis& analysis, EntityGenerator::Occupancy& occupancy,
                      std::vector<SpawnEntity>& spawnList)
{
    const SpawnEntryList& list = definition.m_enemySpawn;
    // With 10 base units, 400 room tiles at a scale of 0.05 and a multiplier of 1.5, the budget is
    // (10 + 20) * 1.5 = 45.
    const float budget =
        (definition.m_enemyBaseUnits + analysis.m_totalRoomTiles * definition.m_enemyShipSizeScale) * multiplier;
    std::vector<std::vector<iVector2>> roomTiles;
    EntityGenSplitBudget(tileMap, analysis, budget, roomTiles);
    // Shared by both halves below, so uses made for the guaranteed minimum count towards an
    // entry's maximum in the room loop.
    std::vector<int32_t> counters(list.m_entries.size(), 0);
    std::vector<EntityGenerator::RoomState>& rooms = analysis.m_rooms;

    // Guaranteed minimum of each entry, in the rooms that suit its group best.
    for (size_t i = 0; i < list.m_entries.size(); ++i) {
        const int32_t min = std::min(list.m_entries[i].m_min, kEntityGenMaxPicks);
        while (counters[i] < min) {
            const EntityGenGroup group = EntityGenExpand(list.m_entries[i].m_name);
            std::vector<int32_t> order;
            for (size_t r = 0; r < rooms.size(); ++r) {
                if (tileMap.m_rooms[r].m_forbidLevel != RoomInfo::kForbidAll) {
                    order.push_back(static_cast<int32_t>(r));
                }
            }
            // Shuffling before a stable sort leaves rooms that the comparison treats as equal in
            // random order.
            EntityGenShuffle(order);
            const auto d = static_cast<int32_t>(group.m_names.size());
            const float e = group.m_cost;
            // Rooms with both capacity and budget for the group come first, then those with
            // capacity only, then budget only, and the rest by capacity left. For two actors
            // costing 6, a room with capacity 3 and budget 8 precedes one with 4 and 2, which
            // precedes one with 1 and 9.
            std::stable_sort(order.begin(), order.end(), [&](int32_t p, int32_t q) {
                const EntityGenerator::RoomState& a = rooms[static_cast<size_t>(p)];
                const EntityGenerator::RoomState& b = rooms[static_cast<size_t>(q)];
                const bool capA = a.m_capacityLeft >= d;
                const bool capB = b.m_capacityLeft >= d;
                const bool budA = a.m_budget >= e;
                const bool budB = b.m_budget >= e;
                if ((capA && budA) != (capB && budB)) {
                    return capA && budA;
                }
                if (capA != capB) {
                    return capA;
                }
                if (budA != budB) {
                    return budA;
                }
                if (!capA && !budA) {
                    return a.m_capacityLeft > b.m_capacityLeft;
                }
                return false;
            });
            // Counted before placing, so the loop ends even if no room takes the group or its name
            // expands to nothing.
            ++counters[i];
            size_t next = 0;
            for (const int32_t r : order) {
                EntityGenerator::RoomState& room = rooms[static_cast<size_t>(r)];
                if (next >= group.m_names.size()) {
                    break;
                }
                if (room.m_capacity == 0) {
                    continue;
                }
                next += EntityGenSpawnNames(tileMap, roomTiles[static_cast<size_t>(r)], r, occupancy, group.m_names,
                                            next, analysis, spawnList);
                // Both values may drop below zero, as the minimum is placed whatever it costs. A
                // negative m_capacityLeft makes the room loop below pick nothing for this room.
                room.m_budget -= e;
                room.m_capacityLeft -= d;
            }
        }
    }

    // Unspent budget moves on to the next room: of two rooms with 10 each, a first one that spends
    // 7 leaves 13 for the second. Overspending is not passed on.
    float carry = 0.0f;
    for (size_t r = 0; r < rooms.size(); ++r) {
        EntityGenerator::RoomState& room = rooms[r];
        room.m_budget += carry;
        std::vector<EntityGenCandidate> candidates;
        for (size_t s = 0; s < spawnList.size(); ++s) {
            SpawnEntity& spawn = spawnList[s];
            if (spawn.m_roomId != static_cast<int32_t>(r) || spawn.m_removed || spawn.m_generated ||
                !EntityGenIsActor(spawn)) {
                continue;
            }
            const GameObjectDefinition* actor = spawn.m_footprint.m_definition;
            if (actor->m_spawnCost > 0.0f) {
                // The level's own actors with a cost are taken out first and compete for the
                // budget through Preplaced entries; those not chosen stay removed. Actors without
                // a cost stay, and unless they fly they hold their tile.
                spawn.m_removed = true;
                candidates.push_back({spawn.m_entity->definition, static_cast<int32_t>(s), true});
            } else if (!actor->m_isFlying) {
                occupancy.Register(EntityGenerator::kOccupancyActor, spawn.m_footprint.m_tile, static_cast<int32_t>(s));
            }
        }
        // This check must stay behind the loop above, so that actors with a cost are also taken
        // out of forbidden rooms. The carry passes through such a room unchanged.
        if (tileMap.m_rooms[r].m_forbidLevel == RoomInfo::kForbidAll) {
            continue;
        }
        const EntityGenChoice choice =
            EntityGenPlaceSpawnEntries(list, candidates, counters, room.m_capacityLeft, room.m_budget);
        for (const int32_t c : choice.m_candidates) {
            const int32_t index = candidates[static_cast<size_t>(c)].m_spawnIndex;
            SpawnEntity& spawn = spawnList[static_cast<size_t>(index)];
            // A mission object or a guaranteed enemy may have taken the tile in the meantime; the
            // level's actor then stays removed.
            if (EntityGenerator::CanPlaceAt(tileMap, occupancy, spawn.m_footprint, spawn.m_footprint.m_tile)) {
                spawn.m_removed = false;
                occupancy.Register(spawn, index);
            }
        }
        EntityGenSpawnNames(tileMap, roomTiles[r], static_cast<int32_t>(r), occupancy, choice.m_names, 0, analysis,
                            spawnList);
        room.m_budget -= choice.m_cost;
        room.m_capacityLeft -= choice.m_count;
        carry = std::max(0.0f, room.m_budget);
    }
}

// Works like the room loop of EntityGenEnemies, but without guaranteed minimums and without the
// difficulty's multiplier.
void EntityGenBonus(TileMap& tileMap, const GeneratorDefinition& definition, EntityGenerator::Analysis& analysis,
                    EntityGenerator::Occupancy& occupancy, std::vector<SpawnEntity>& spawnList)
{
    const SpawnEntryList& list = definition.m_bonusSpawn;
    const float budget = definition.m_bonusBaseUnits + analysis.m_totalRoomTiles * definition.m_bonusShipSizeScale;
    std::vector<std::vector<iVector2>> roomTiles;
    EntityGenSplitBudget(tileMap, analysis, budget, roomTiles);
    std::vector<int32_t> counters(list.m_entries.size(), 0);
    // With no candidates to offer, Preplaced entries in a bonus list are passed over.
    std::vector<EntityGenCandidate> none;
    float carry = 0.0f;
    for (size_t r = 0; r < analysis.m_rooms.size(); ++r) {
        EntityGenerator::RoomState& room = analysis.m_rooms[r];
        room.m_budget += carry;
        if (tileMap.m_rooms[r].m_forbidLevel == RoomInfo::kForbidAll) {
            continue;
        }
        // The capacity works as a switch here: a positive one allows up to ten actors as far as
        // the budget reaches, zero or less allows none.
        const int32_t maxCount = room.m_bonusCapacity > 0 ? 10 : room.m_bonusCapacity;
        const EntityGenChoice choice = EntityGenPlaceSpawnEntries(list, none, counters, maxCount, room.m_budget);
        EntityGenSpawnNames(tileMap, roomTiles[r], static_cast<int32_t>(r), occupancy, choice.m_names, 0, analysis,
                            spawnList);
        room.m_budget -= choice.m_cost;
        carry = std::max(0.0f, room.m_budget);
    }
}

void EntityGenFaceEntrance(const EntityGenerator::Analysis& analysis, std::vector<SpawnEntity>& spawnList)
{
    for (SpawnEntity& spawn : spawnList) {
        const GameObjectDefinition* definition = spawn.m_footprint.m_definition;
        if (spawn.m_removed || spawn.m_entity == nullptr || definition == nullptr ||
            definition->m_directTowardEntrance == DirectTowardEntrance::Off || spawn.m_roomId < 0 ||
            static_cast<size_t>(spawn.m_roomId) >= analysis.m_rooms.size()) {
            continue;
        }
        const EntityGenerator::EntryTile& entry = analysis.m_rooms[static_cast<size_t>(spawn.m_roomId)].m_entry;
        if (!entry.IsSet()) {
            continue;
        }
        // The sign assumes the entrance lies at the same or a larger x and flips when the spawn is
        // to the right of it. A front-facing object at x 12 with the entry tile at x 5 gets -1.
        float x = definition->m_directTowardEntrance == DirectTowardEntrance::FrontFacing ? 1.0f : -1.0f;
        if (spawn.m_footprint.m_tile.x > entry.m_tile.x) {
            x = -x;
        }
        spawn.m_scale.x = x;
    }
}

} // namespace

void EntityGenerator::Generate(const WorldState& world, TileMap& tileMap, const GeneratorDefinition& definition,
                               const MissionSpawnRequests& missionRequests, std::vector<SpawnEntity>& spawnList)
{
    const float multiplier = world.GetContext()->GetDifficulty().m_enemySpawnMultiplier;
    Generate(multiplier, tileMap, definition, missionRequests, spawnList);
}

void EntityGenerator::Generate(float enemySpawnMultiplier, TileMap& tileMap, const GeneratorDefinition& definition,
                               const MissionSpawnRequests& missionRequests, std::vector<SpawnEntity>& spawnList)
{
    Analysis analysis;
    Analyse(tileMap, analysis);
    // Both totals matter further on: the room tiles are the divisor when budgets are split, and
    // the reachable tiles bound the pickups. A map without either leaves the spawn list as it was.
    if (analysis.m_totalRoomTiles <= 0.0f || analysis.m_totalReachable <= 0.0f) {
        return;
    }

    for (SpawnEntity& spawn : spawnList) {
        if (!spawn.m_removed && EntityGenShouldRemove(tileMap, spawn)) {
            spawn.m_removed = true;
        }
    }

    // Runs after the removals above, so unfit objects do not use up their group's limits, and
    // before the occupancy is filled, so thinned ones do not block tiles.
    EntityGenThinGroups(definition, spawnList);

    Occupancy occupancy;
    for (size_t i = 0; i < spawnList.size(); ++i) {
        const SpawnEntity& spawn = spawnList[i];
        const GameObjectDefinition* object = spawn.m_footprint.m_definition;
        if (spawn.m_removed || object == nullptr) {
            continue;
        }
        // Only cover and loot claim their tiles at this point; actors are registered by the later
        // steps, once it is settled which of them stay.
        switch (object->m_specialType) {
        case GameObjectType::Cover:
        case GameObjectType::CoverSingle:
        case GameObjectType::CoverPopup:
        case GameObjectType::Loot:
            occupancy.Register(spawn, static_cast<int32_t>(i));
            break;
        default:
            break;
        }
    }

    if (!EntityGenPickups(tileMap, definition, missionRequests, analysis, occupancy, spawnList)) {
        return;
    }
    EntityGenMissionRequests(tileMap, missionRequests, analysis, occupancy, spawnList);
    if (!definition.m_enemySpawn.m_entries.empty()) {
        EntityGenEnemies(tileMap, definition, enemySpawnMultiplier, analysis, occupancy, spawnList);
    }
    if (!definition.m_bonusSpawn.m_entries.empty()) {
        EntityGenBonus(tileMap, definition, analysis, occupancy, spawnList);
    }
    // Comes last so that the spawns added by the steps above are turned as well.
    if (definition.m_directActorsTowardEntrance) {
        EntityGenFaceEntrance(analysis, spawnList);
    }
}

// Flags spawns as removed until the wanted number is left, and ignores indices whose spawn is
// already gone. A negative maxCount means no maximum.
void EntityGenerator::SelectSpawns(const std::vector<int32_t>& indices, int32_t maxCount, int32_t strategy,
                                   std::vector<SpawnEntity>& spawnList, float rate)
{
    std::vector<int32_t> candidates;
    for (const int32_t index : indices) {
        if (!spawnList[static_cast<size_t>(index)].m_removed) {
            candidates.push_back(index);
        }
    }
    const auto n = static_cast<int32_t>(candidates.size());
    const float scaled = static_cast<float>(n) * rate;
    auto c = static_cast<int32_t>(scaled);
    const float fraction = scaled - static_cast<float>(c);
    // The fraction is a chance for one more: five candidates at a rate of 0.5 make 2.5, so two or
    // three stay with equal odds.
    if (fraction > 0.0f && EntityGenRandom().NextFloat() < fraction) {
        ++c;
    }
    const int32_t target = std::max(0, maxCount < 0 || maxCount >= c ? c : maxCount);
    if (target >= n) {
        return;
    }
    const auto entity = [&](int32_t index) -> SpawnEntity& { return spawnList[static_cast<size_t>(index)]; };
    if (target == 0) {
        for (const int32_t index : candidates) {
            entity(index).m_removed = true;
        }
        return;
    }
    if (strategy != GeneratorDefinition::SpawnStrategy_MaxDistance) {
        EntityGenShuffle(candidates);
        for (size_t i = static_cast<size_t>(target); i < candidates.size(); ++i) {
            entity(candidates[i]).m_removed = true;
        }
        return;
    }
    // For the spread-out strategy the logic is turned round: everything is removed first and the
    // chosen ones are restored at the end.
    for (const int32_t index : candidates) {
        entity(index).m_removed = true;
    }
    EntityGenShuffle(candidates);
    // The first one kept is random. There is always one to take, as target is below the number of
    // candidates here.
    std::vector<int32_t> kept = {candidates.back()};
    candidates.pop_back();
    // Each round keeps the candidate with the largest sum of distances to those already kept. With
    // spawns at x 0, 4 and 10 and the one at 0 kept first, the next is the one at 10.
    for (int32_t k = 1; k < target; ++k) {
        size_t best = 0;
        // Starts below zero so that a candidate at the very spot of the kept ones, with a sum of
        // 0, can still be chosen.
        double bestSum = -1.0;
        for (size_t i = 0; i < candidates.size(); ++i) {
            const fpVector2 p = entity(candidates[i]).GetPosition();
            double sum = 0.0;
            for (const int32_t other : kept) {
                const fpVector2 q = entity(other).GetPosition();
                sum += std::hypot(static_cast<double>(p.x - q.x), static_cast<double>(p.y - q.y));
            }
            if (sum > bestSum) {
                bestSum = sum;
                best = i;
            }
        }
        kept.push_back(candidates[best]);
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(best));
    }
    for (const int32_t index : kept) {
        entity(index).m_removed = false;
    }
}

void EntityGenerator::PlaceRequests(TileMap& tileMap, const std::vector<Request>& requests, int32_t mode,
                                    Analysis& analysis, Occupancy& occupancy, std::vector<SpawnEntity>& spawnList)
{
    // This step's own copy of the rooms' tiles.
    std::vector<std::vector<iVector2>> roomTiles(analysis.m_rooms.size());
    for (size_t i = 0; i < analysis.m_rooms.size(); ++i) {
        roomTiles[i] = analysis.m_rooms[i].m_reachable;
    }
    const size_t roomCount = analysis.m_roomOrder.size();
    // The search resumes behind the room that took the previous request, which spreads the
    // requests over the room order instead of filling the first rooms.
    size_t position = 0;
    for (const Request& request : requests) {
        bool placed = false;
        // A request that finds no place even in the last pass is dropped without a message, so
        // callers may get fewer objects than they asked for.
        for (int32_t pass = 0; pass < kEntityGenPasses && !placed; ++pass) {
            const bool last = pass == kEntityGenPasses - 1;
            // The chance passes run from position to the end without wrapping; earlier rooms are
            // reached by the last pass, which starts at the front.
            for (size_t at = last ? 0 : position; at < roomCount; ++at) {
                const int32_t room = analysis.m_roomOrder[at];
                RoomState& state = analysis.m_rooms[static_cast<size_t>(room)];
                const int32_t forbid = tileMap.m_rooms[static_cast<size_t>(room)].m_forbidLevel;
                if (state.m_reachable.empty() || forbid == RoomInfo::kForbidAll ||
                    (mode == 1 && forbid == RoomInfo::kForbidObjectives)) {
                    continue;
                }
                if (!last) {
                    // Rooms with a larger average distance are likelier, from 0.05 up to 0.9 for
                    // the largest average; half of that gives 0.475.
                    float chance = state.m_averageDistance / analysis.m_largestAverage * 0.85f + 0.05f;
                    // About one object for every twelve reachable tiles, and at least one: 50
                    // tiles allow 4, 10 tiles allow 1.
                    const int32_t limit =
                        std::max(1, static_cast<int32_t>(0.08f * static_cast<float>(state.m_reachable.size())));
                    if (request.m_perRoomLimit && state.m_placed >= limit) {
                        // The limit is soft. A room that has just reached it keeps half its
                        // chance, and each further object halves it again.
                        chance *= std::pow(0.5f, static_cast<float>(state.m_placed - limit + 1));
                    }
                    // Written as a negation so that a NaN chance, as from 0 divided by 0, skips
                    // the room; the last pass can still use it.
                    if (!(EntityGenRandom().NextFloat() < chance)) {
                        continue;
                    }
                }
                // The last pass gives up the minimum depth as well as the chance, while the forbid
                // levels checked above still hold.
                const int32_t count = SpawnInRoom(tileMap, roomTiles[static_cast<size_t>(room)], room, occupancy, 1,
                                                  last ? 0.0f : request.m_minDepth, request.m_name, request.m_tag,
                                                  request.m_objective, analysis, spawnList);
                if (count > 0) {
                    if (request.m_perRoomLimit) {
                        state.m_placed += count;
                    }
                    position = at + 1 < roomCount ? at + 1 : 0;
                    placed = true;
                    break;
                }
            }
        }
    }
}

} // namespace zov
