/*
 * Measures how far the tiles of a tile map lie from its origin tile and puts named entities on
 * tiles that pass the placement tests. Analyse builds the path tree and sorts it into rooms, and
 * must run before SpawnInRoom, which reads its distances. SpawnInRoom draws tiles at random, asks
 * CanPlaceAt or CanPlaceGround, then appends to the spawn list and registers the new entity in the
 * occupancy, so later draws see earlier ones. The occupancy holds indices into that list, so
 * entries must not be removed or reordered while both are in use.
 */
#include "EntityGenerator.h"

#include "ActorDefinition.h"
#include "GameObjectDefinition.h"
#include "Graph.h"
#include "PathFinder.h"
#include "Random.h"
#include "TileMap.h"
#include "TileMapLayer.h"
#include "TileSize.h"

#include <algorithm>
#include <cmath>

namespace zov {

namespace {

// Three bits, of which kEntityGenFlatFloor is one: a cell can count towards a room's reachable
// tiles and still be refused by CanPlaceGround.
constexpr uint32_t kEntityGenStandable = 0x1c;
constexpr uint32_t kEntityGenFlatFloor = 0x4;
// Ground movers: no air edges, no crossing into another ship; jumps of two rows.
constexpr uint32_t kEntityGenMoverForbidden = 132;
constexpr int32_t kEntityGenJumpHeight = 2;
constexpr float kEntityGenPathBudget = 10000000.0f;

uint64_t EntityGenTileKey(const iVector2& tile)
{
    // The casts through uint32_t keep a negative y out of the upper half: (1, -1) gives
    // 0x00000001FFFFFFFF, while widening -1 directly would set all the upper bits and lose x.
    return (static_cast<uint64_t>(static_cast<uint32_t>(tile.x)) << 32) | static_cast<uint32_t>(tile.y);
}

int32_t EntityGenLayerIndex(int32_t layerBit)
{
    // Takes one bit, not a mask: a combination of bits would land in the third layer. Register and
    // Conflicts split their masks first for this reason.
    return layerBit == EntityGenerator::kOccupancyActor ? 0 : layerBit == EntityGenerator::kOccupancyLoot ? 1 : 2;
}

// The current layer's word at a cell and whether the cell exists.
bool EntityGenCell(const TileMap& tileMap, const iVector2& tile, uint32_t& word)
{
    if (!tileMap.HasCurrentLayer()) {
        // The word is left untouched on failure, so callers test the result before reading it.
        return false;
    }
    const TileMapLayer& layer = tileMap.GetCurrentLayer();
    if (!layer.HasCell(tile.x, tile.y)) {
        return false;
    }
    word = layer.GetCell(tile.x, tile.y);
    return true;
}

} // namespace

const EntityGenerator::ReachedTile* EntityGenerator::Analysis::Find(const iVector2& tile) const
{
    // Null means the path tree did not get to the tile. The pointer refers into m_reached and
    // lasts only as long as that entry.
    const auto found = m_reached.find(EntityGenTileKey(tile));
    return found == m_reached.end() ? nullptr : &found->second;
}

void EntityGenerator::Occupancy::Register(const SpawnEntity& entity, int32_t index)
{
    // m_kind[0] says which layers the entity fills, while m_kind[1], read in CanPlaceAt, says
    // which ones it may not meet. One tile is marked, whatever the size of the box.
    Register(entity.m_footprint.m_kind[0], entity.m_footprint.m_tile, index);
}

void EntityGenerator::Occupancy::Register(int32_t layerBits, const iVector2& tile, int32_t index)
{
    for (const int32_t bit : {kOccupancyActor, kOccupancyLoot, kOccupancyCover}) {
        if ((layerBits & bit) != 0) {
            // There is one index per layer and tile: a second entity on the same tile replaces the
            // first for later lookups.
            m_layers[EntityGenLayerIndex(bit)][EntityGenTileKey(tile)] = index;
        }
    }
}

int32_t EntityGenerator::Occupancy::Find(int32_t layerBit, const iVector2& tile) const
{
    const auto& layer = m_layers[EntityGenLayerIndex(layerBit)];
    const auto found = layer.find(EntityGenTileKey(tile));
    // A free tile gives -1 because 0 is a valid spawn list index; Conflicts relies on this with
    // its >= 0 test.
    return found == layer.end() ? -1 : found->second;
}

bool EntityGenerator::Occupancy::Conflicts(int32_t conflictMask, const iVector2& tile) const
{
    for (const int32_t bit : {kOccupancyActor, kOccupancyLoot, kOccupancyCover}) {
        if ((conflictMask & bit) != 0 && Find(bit, tile) >= 0) {
            return true;
        }
    }
    return false;
}

// Works in passes because later values need all rooms: reached tiles are grouped by room, then
// sorted and averaged, and after that come the largest values, the capacities and the room order.
// Two results are also written back into the tile map's own room records.
void EntityGenerator::Analyse(TileMap& tileMap, Analysis& analysis)
{
    // The totals further down are added up with +=, so a reused analysis has to start from fresh
    // values.
    analysis = Analysis{};
    analysis.m_rooms.resize(tileMap.m_rooms.size());

    PathRequest request;
    request.m_start = tileMap.m_originTile;
    request.m_budget = kEntityGenPathBudget;
    request.m_forbidden = kEntityGenMoverForbidden;
    request.m_jumpHeight = kEntityGenJumpHeight;
    PathFinder finder(&tileMap.GetGraph());
    analysis.m_tree = finder.BuildPathTree(request);

    for (const PathTree::Entry& entry : analysis.m_tree->GetEntries()) {
        GraphNode* node = entry.m_node;
        const iVector2 tile = node->m_cell;
        // Stored before the room tests, so Find also answers for reached tiles that belong to no
        // listed room. The bare node pointer is read again during placement, so the node must
        // outlive the analysis.
        analysis.m_reached[EntityGenTileKey(tile)] = {node, entry.m_cost};
        uint32_t word = 0;
        if (!EntityGenCell(tileMap, tile, word)) {
            continue;
        }
        const uint32_t room = TileWord::GetRoomIndex(word);
        if (room >= analysis.m_rooms.size()) {
            continue;
        }
        RoomState& state = analysis.m_rooms[room];
        // The cheapest reached tile becomes the room's entry, standable or not; on equal cost the
        // earlier one stays.
        if (!state.m_entry.IsSet() || entry.m_cost < state.m_entry.m_distance) {
            state.m_entry = {tile, entry.m_cost};
        }
        if ((node->m_kind & kEntityGenStandable) != 0 && !tileMap.IsBlockedTile(tile)) {
            state.m_reachable.push_back(tile);
        }
    }

    for (size_t i = 0; i < analysis.m_rooms.size(); ++i) {
        RoomState& state = analysis.m_rooms[i];
        RoomInfo& info = tileMap.m_rooms[i];
        // Cleared first so that a room without reachable tiles reads 0 in both slots and not an
        // older value.
        info.m_floats[kAverageDistanceSlot] = 0.0f;
        info.m_floats[kReachableCountSlot] = 0.0f;
        if (!state.m_reachable.empty()) {
            // Find cannot return null here, because the loop above entered these same tiles in
            // m_reached.
            const auto distance = [&](const iVector2& tile) { return analysis.Find(tile)->m_distance; };
            // Nearest first: CanPlaceGround takes front() as the nearest tile of the room. The
            // stable sort keeps equal distances in path tree order.
            std::stable_sort(state.m_reachable.begin(), state.m_reachable.end(),
                             [&](const iVector2& a, const iVector2& b) { return distance(a) < distance(b); });
            double sum = 0.0;
            for (const iVector2& tile : state.m_reachable) {
                sum += distance(tile);
            }
            const auto count = static_cast<float>(state.m_reachable.size());
            state.m_averageDistance = static_cast<float>(sum / state.m_reachable.size());
            info.m_floats[kAverageDistanceSlot] = state.m_averageDistance;
            info.m_floats[kReachableCountSlot] = count;
            analysis.m_farthest = distance(state.m_reachable.back());
            analysis.m_totalRoomTiles += static_cast<float>(info.m_values[RoomInfo::kTileCount]);
            analysis.m_totalReachable += count;
        }
    }
    // A largest value of 0 (no room reached) becomes 1, so shares never divide by 0.
    float largestAverage = 0.0f;
    float largestReachable = 0.0f;
    for (const RoomState& state : analysis.m_rooms) {
        largestAverage = std::max(largestAverage, state.m_averageDistance);
        largestReachable = std::max(largestReachable, static_cast<float>(state.m_reachable.size()));
    }
    analysis.m_largestAverage = largestAverage > 0.0f ? largestAverage : 1.0f;
    analysis.m_largestReachable = largestReachable > 0.0f ? largestReachable : 1.0f;

    for (size_t i = 0; i < analysis.m_rooms.size(); ++i) {
        RoomState& state = analysis.m_rooms[i];
        const RoomInfo& info = tileMap.m_rooms[i];
        const auto capacity = static_cast<int32_t>(info.m_values[RoomInfo::kCapacity]);
        // A capacity of zero or more is taken as given; a negative one is replaced by a value from
        // the room's size. The logarithm lets it grow slowly: 100 tiles give 9 * log10(2) = 2.7,
        // cut to 2; 900 tiles give 9; 20 tiles give 0.7, which is cut to 0 and raised to 1.
        if (capacity >= 0) {
            state.m_capacity = capacity;
        } else {
            const double tiles = static_cast<double>(info.m_values[RoomInfo::kTileCount]);
            state.m_capacity = std::max(1, static_cast<int32_t>(9.0 * std::log10(tiles / 100.0 + 1.0)));
        }
        state.m_capacityLeft = state.m_capacity;
        state.m_bonusCapacity = state.m_capacity;
        state.m_placed = 0;
        analysis.m_totalCapacity += state.m_capacity;
    }

    analysis.m_roomOrder.resize(analysis.m_rooms.size());
    for (size_t i = 0; i < analysis.m_roomOrder.size(); ++i) {
        analysis.m_roomOrder[i] = static_cast<int32_t>(i);
    }
    // Puts the rooms with the largest average distance first; equal averages stay in index order.
    std::stable_sort(analysis.m_roomOrder.begin(), analysis.m_roomOrder.end(), [&](int32_t a, int32_t b) {
        return analysis.m_rooms[static_cast<size_t>(a)].m_averageDistance >
               analysis.m_rooms[static_cast<size_t>(b)].m_averageDistance;
    });
}

int32_t EntityGenerator::SpawnInRoom(TileMap& tileMap, std::vector<iVector2>& roomTiles, int32_t room,
                                     Occupancy& occupancy, int32_t count, float minDepth, mapped_const_string_ref name,
                                     int32_t tag, int32_t objective, const Analysis& analysis,
                                     std::vector<SpawnEntity>& spawnList)
{
    // Computed once, at position zero, because the placement tests add each candidate tile
    // themselves.
    PatchEntityFootprint data;
    ComputeEntityFootprint(name.c_str(), nullptr, fpVector2(0.0f, 0.0f), data);
    const GameObjectDefinition* definition = data.m_definition;
    // A name without a definition is handled as a ground entity.
    const bool flying = definition != nullptr && definition->m_isFlying;
    // The crew comes aboard on the entrance tile: no actor may stand there waiting.
    const bool actor = ActorDefinition::GetTable().Find(name) != nullptr;
    Random& random = *GetGlobalRandom();

    int32_t placed = 0;
    size_t window = roomTiles.size();
    while (placed < count && window > 0) {
        const auto k = static_cast<size_t>(random.NextInt(static_cast<int32_t>(window)));
        iVector2 tile = roomTiles[k];
        const ReachedTile* reached = analysis.Find(tile);
        // A farthest distance of 0 (everything at the entrance) gives depth 0.
        const float depth =
            reached != nullptr && analysis.m_farthest > 0.0f ? reached->m_distance / analysis.m_farthest : 0.0f;
        bool accepted = false;
        fpVector2 position;
        if (flying) {
            // The flyer rises three quarters of the free height, but at least 4 rows and at most
            // one less than the height: height 8 gives 6, height 4 gives 3, height 0 gives 0. An
            // unreached tile counts as height 0.
            const int32_t freeHeight = reached != nullptr ? reached->m_node->m_clearance : 0;
            const int32_t rise =
                std::max(0, std::min(freeHeight - 1, std::max(4, static_cast<int32_t>(0.75f * freeHeight))));
            // Rows count downwards, so rising subtracts. The tile is a copy: the caller's list
            // keeps the floor tile, and another flyer may be drawn over it.
            tile.y -= rise;
            accepted = !(minDepth > depth) && freeHeight >= definition->m_minFlyHeight &&
                       CanPlaceAt(tileMap, occupancy, data, tile);
            position = TileCentre(tile);
        } else {
            accepted = !(depth < minDepth) && !(actor && tile == tileMap.m_originTile) &&
                       CanPlaceGround(tileMap, occupancy, data, tile, analysis, spawnList);
            if (accepted) {
                roomTiles.erase(roomTiles.begin() + static_cast<std::ptrdiff_t>(k));
            }
            position = TileFloorCentre(tile);
        }
        if (!accepted) {
            std::swap(roomTiles[k], roomTiles[window - 1]);
            --window;
            continue;
        }

        auto entity = std::make_shared<Patchset::CustomEntity>();
        entity->name = name.c_str();
        entity->definition = name;
        entity->position = position;
        SpawnEntity spawn;
        spawn.m_entity = std::move(entity);
        // Levels the generator builds have their current layer at (0, 0).
        spawn.m_offset = fpVector2(0.0f, 0.0f);
        spawn.m_roomId = room;
        spawn.m_placementRoomId = room;
        spawn.m_generated = true;
        spawn.m_requestTag = tag;
        spawn.m_objectiveIndex = objective;
        // Has to follow the assignments above and precede Register, which reads a footprint that
        // no other line here sets.
        spawn.Resolve();
        spawnList.push_back(std::move(spawn));
        // An index is stored rather than a pointer because push_back may move the elements.
        // CanPlaceGround uses it later to look up the room of a cover.
        const auto index = static_cast<int32_t>(spawnList.size() - 1);
        occupancy.Register(spawnList.back(), index);
        ++placed;
    }
    return placed;
}

bool EntityGenerator::CanPlaceAt(const TileMap& tileMap, const Occupancy& occupancy, const PatchEntityFootprint& data,
                                 const iVector2& tile)
{
    const fpRect& box = data.m_box;
    // An entity without a box passes at once and skips the occupancy test as well.
    if (box.x == 0.0f && box.y == 0.0f && box.w == 0.0f && box.h == 0.0f) {
        return true;
    }
    // The box is drawn in by 5 on each side, so merely touching a neighbouring tile does not
    // count. A width of 30 is tested from 5 to 25; a width of 6 would turn negative, so it shrinks
    // to the single point 5 from the left edge.
    const float left = (static_cast<float>(tile.x) + data.m_anchor.x) * kTileWidth + box.x + 5.0f;
    const float top = (static_cast<float>(tile.y) + data.m_anchor.y) * kTileHeight + box.y + 5.0f;
    const float right = left + std::max(0.0f, box.w - 10.0f);
    const float bottom = top + std::max(0.0f, box.h - 10.0f);
    // Bounds come from definitions; a box of absurd size is clamped to the layer.
    if (tileMap.HasCurrentLayer() && std::isfinite(left) && std::isfinite(top) && std::isfinite(right) &&
        std::isfinite(bottom)) {
        const TileMapLayer& layer = tileMap.GetCurrentLayer();
        // Parts outside the layer are not tested. A box wholly outside leaves an empty range, such
        // as x0 = 0 with x1 = -2, and passes this test.
        const int32_t x0 = std::max<int32_t>(0, TileFloorDiv(left, kTileWidth));
        const int32_t y0 = std::max<int32_t>(0, TileFloorDiv(top, kTileHeight));
        const int32_t x1 = std::min<int32_t>(layer.m_width - 1, TileFloorDiv(right, kTileWidth));
        const int32_t y1 = std::min<int32_t>(layer.m_height - 1, TileFloorDiv(bottom, kTileHeight));
        for (int32_t y = y0; y <= y1; ++y) {
            for (int32_t x = x0; x <= x1; ++x) {
                if ((layer.GetCell(x, y) & TileWord::kStopsProjectiles) != 0) {
                    return false;
                }
            }
        }
    }
    // Asked for the one tile, not for the other cells under the box.
    return !occupancy.Conflicts(data.m_kind[1], tile);
}

// Besides the plain tests, cover in the same row decides: it should lie between the entity and the
// nearest tile of the cover's room. One well placed cover outweighs badly placed ones, and a row
// without cover passes.
bool EntityGenerator::CanPlaceGround(const TileMap& tileMap, const Occupancy& occupancy,
                                     const PatchEntityFootprint& data, const iVector2& tile, const Analysis& analysis,
                                     const std::vector<SpawnEntity>& spawnList)
{
    const ReachedTile* reached = analysis.Find(tile);
    if (reached == nullptr || (reached->m_node->m_kind & kEntityGenFlatFloor) == 0 ||
        !CanPlaceAt(tileMap, occupancy, data, tile)) {
        return false;
    }
    // The clamp limits the scan to 64 tiles on each side and turns a negative width into 0. With
    // width 0 only i == 0 is left, so cover plays no part.
    const int32_t width = data.m_definition != nullptr ? std::clamp(data.m_definition->m_spawnWidth, 0, 64) : 0;
    bool good = false;
    bool bad = false;
    for (int32_t i = -width; i <= width; ++i) {
        if (i == 0) {
            continue;
        }
        const int32_t index = occupancy.Find(kOccupancyCover, {tile.x + i, tile.y});
        if (index < 0 || static_cast<size_t>(index) >= spawnList.size()) {
            continue;
        }
        const int32_t room = spawnList[static_cast<size_t>(index)].m_roomId;
        // Cover without a usable room gives no direction to judge by, so the tile is refused
        // outright.
        if (room < 0 || static_cast<size_t>(room) >= analysis.m_rooms.size() ||
            analysis.m_rooms[static_cast<size_t>(room)].m_reachable.empty()) {
            return false;
        }
        // Belongs to the cover's room, not the candidate's. With the candidate at x = 10 and the
        // nearest tile at x = 3, cover at 8 is good and cover at 12 is bad. If the nearest tile
        // shares the candidate's column, cover on either side is bad.
        const iVector2& nearest = analysis.m_rooms[static_cast<size_t>(room)].m_reachable.front();
        if ((i < 0 && nearest.x < tile.x) || (i > 0 && nearest.x > tile.x)) {
            good = true;
        } else {
            bad = true;
        }
    }
    return !bad || good;
}

// True when a is an empty cell and b a solid one. A cell off the current layer fails its half, so
// the edge of the map does not count as a wall.
bool EntityGenerator::IsWallBehind(const TileMap& tileMap, const iVector2& a, const iVector2& b)
{
    uint32_t wordA = 0;
    uint32_t wordB = 0;
    return EntityGenCell(tileMap, a, wordA) && (wordA & TileWord::kTileIndexMask) == 0 &&
           EntityGenCell(tileMap, b, wordB) && (wordB & TileWord::kSolid) != 0;
}

} // namespace zov
