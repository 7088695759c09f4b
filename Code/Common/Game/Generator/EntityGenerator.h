#pragma once

#include "PathTree.h"
#include "SpawnEntity.h"
#include "fpVector2.h"
#include "iVector2.h"
#include "mapped_const_string_ref.h"

#include <cstdint>
#include <limits>
#include <unordered_map>
#include <vector>

namespace zov {

class GeneratorDefinition;
class TileMap;
class WorldState;
struct GraphNode;
struct SpawnEntryList;

// What the mission asks the generator to place: definitions with the tag and objective
// index they get, and per pickup game object a minimum count.
struct MissionSpawnRequests
{
    struct Entry
    {
        mapped_const_string_ref m_name;
        int32_t m_tag = 0;
        int32_t m_count = 0;
        int32_t m_objective = -1;
    };

    std::vector<Entry> m_entries;
    std::unordered_map<mapped_const_string_ref, int32_t> m_minimumPickups;
    // The "loot_master" slots: one per entry of the encounter's master loot list, each
    // keeping that entry's index.
    std::vector<int32_t> m_masterLootSlots;
};

// Populates a freshly generated ship: measures every room by path distance from the
// entrance, drops spawn entities that cannot stand where their patch put them, thins
// spawn groups, and adds pickups, the mission's requests, enemies and bonus spawns
// within the rooms' budgets and capacities. Works on the spawn list of the level
// generator; everything it adds is a generated SpawnEntity, and what it drops keeps its
// removed flag. Every draw comes from GetGlobalRandom in a fixed order.
//
// Tiles here are cells of the tile map's current layer (the map's own tiles, as the
// spawn entities' positions are), and the tile map's graph must have been built
// (TileMapSimulator::BuildGraph). The entrance is the map's m_originTile.
class EntityGenerator
{
public:
    // Where the rooms' RoomInfo keeps what the analysis measured (saved with the room).
    static constexpr int kAverageDistanceSlot = 0;
    static constexpr int kReachableCountSlot = 1;

    // Layer bits of the occupancy grid.
    static constexpr int32_t kOccupancyActor = 1;
    static constexpr int32_t kOccupancyLoot = 2;
    static constexpr int32_t kOccupancyCover = 4;

    static constexpr int32_t kNoTile = -1000000;

    struct EntryTile
    {
        iVector2 m_tile{kNoTile, kNoTile};
        float m_distance = std::numeric_limits<float>::max();

        bool IsSet() const { return m_tile.x != kNoTile || m_tile.y != kNoTile; }
    };

    // One room of the analysis, indexed like the tile map's rooms.
    struct RoomState
    {
        EntryTile m_entry;
        // Ascending path distance.
        std::vector<iVector2> m_reachable;
        float m_averageDistance = 0.0f;
        int32_t m_placed = 0;
        int32_t m_capacity = 0;
        int32_t m_capacityLeft = 0;
        int32_t m_bonusCapacity = 0;
        float m_budget = 0.0f;
    };

    struct ReachedTile
    {
        GraphNode* m_node = nullptr;
        float m_distance = 0.0f;
    };

    // Kept for one generation; its node pointers die with the tile map's graph.
    struct Analysis
    {
        PathTreePtr m_tree;
        std::unordered_map<uint64_t, ReachedTile> m_reached;
        std::vector<RoomState> m_rooms;
        // Room indices by average distance, farthest first.
        std::vector<int32_t> m_roomOrder;
        float m_totalRoomTiles = 0.0f;
        float m_totalReachable = 0.0f;
        float m_largestAverage = 1.0f;
        float m_largestReachable = 1.0f;
        // The farthest distance of the last room (in list order) with reachable tiles;
        // depth fractions divide by it.
        float m_farthest = 0.0f;
        int32_t m_totalCapacity = 0;

        const ReachedTile* Find(const iVector2& tile) const;
    };

    // Spawn indices by tile in three layers (actors, loot, cover).
    class Occupancy
    {
    public:
        // Writes the index at the entity's tile in every layer of its own bits.
        void Register(const SpawnEntity& entity, int32_t index);
        void Register(int32_t layerBits, const iVector2& tile, int32_t index);
        // The index in the layer of one bit at the tile, -1 when none.
        int32_t Find(int32_t layerBit, const iVector2& tile) const;
        bool Conflicts(int32_t conflictMask, const iVector2& tile) const;

    private:
        std::unordered_map<uint64_t, int32_t> m_layers[3];
    };

    // A definition to place in some room: pickups (mode 0) and mission requests (mode 1).
    struct Request
    {
        mapped_const_string_ref m_name;
        mapped_const_string_ref m_objectiveGroup;
        int32_t m_tag = 0;
        int32_t m_objective = -1;
        float m_minDepth = 0.0f;
        bool m_perRoomLimit = false;
    };

    // The whole pass. The world gives the campaign's difficulty.
    static void Generate(const WorldState& world, TileMap& tileMap, const GeneratorDefinition& definition,
                         const MissionSpawnRequests& missionRequests, std::vector<SpawnEntity>& spawnList);
    // The same with the difficulty's EnemySpawnMultiplier given.
    static void Generate(float enemySpawnMultiplier, TileMap& tileMap, const GeneratorDefinition& definition,
                         const MissionSpawnRequests& missionRequests, std::vector<SpawnEntity>& spawnList);

    // Keeps about rate of the indices' entities that are not removed, at most maxCount
    // (negative: no limit), by strategy (0 random, 1 spread by distance).
    static void SelectSpawns(const std::vector<int32_t>& indices, int32_t maxCount, int32_t strategy,
                             std::vector<SpawnEntity>& spawnList, float rate);

    // mode 0 pickups, 1 mission requests (which avoid rooms with forbidden objectives).
    static void PlaceRequests(TileMap& tileMap, const std::vector<Request>& requests, int32_t mode, Analysis& analysis,
                              Occupancy& occupancy, std::vector<SpawnEntity>& spawnList);

    // Measures the rooms from the entrance; writes each room's average distance and
    // reachable count into its RoomInfo.
    static void Analyse(TileMap& tileMap, Analysis& analysis);

    // Places up to count entities of the definition on random tiles of roomTiles (a
    // step's own copy of the room's reachable tiles, reordered and shrunk here);
    // returns the number placed.
    static int32_t SpawnInRoom(TileMap& tileMap, std::vector<iVector2>& roomTiles, int32_t room, Occupancy& occupancy,
                               int32_t count, float minDepth, mapped_const_string_ref name, int32_t tag,
                               int32_t objective, const Analysis& analysis, std::vector<SpawnEntity>& spawnList);

    static bool CanPlaceAt(const TileMap& tileMap, const Occupancy& occupancy, const PatchEntityFootprint& data,
                           const iVector2& tile);
    static bool CanPlaceGround(const TileMap& tileMap, const Occupancy& occupancy, const PatchEntityFootprint& data,
                               const iVector2& tile, const Analysis& analysis,
                               const std::vector<SpawnEntity>& spawnList);
    // Whether a is empty (tile index 0) and b solid; tiles outside the layer are neither.
    static bool IsWallBehind(const TileMap& tileMap, const iVector2& a, const iVector2& b);
};

} // namespace zov
