/*
 * Turns the placed layers of a generated tile map into a list of spawns and a set of numbered
 * rooms. Entities, scripts, shapes and decals are first shifted into the current layer's space,
 * and doors are noted tile by tile along the way. Each room marker then floods outward until walls
 * or doors stop it, writing its room number into the tile words. Spawn room ids, locked doors and
 * neighbour links are read back from those words and from the doors the floods touched, so the
 * stages depend on their order. The door map refers to spawns by index, because the list grows
 * while doors are being noted.
 */
#include "Assert.h"
#include "GameObjectDefinition.h"
#include "GeneratorDefinition.h"
#include "LevelGenerator.h"
#include "LogHandler.h"
#include "RandomDeck.h"
#include "TileMap.h"
#include "TileMapLayer.h"
#include "TileSize.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <sstream>
#include <unordered_map>
#include <utility>

namespace zov {

namespace {

constexpr int kAssemblyLogChannel = 0;
constexpr int kAssemblyLogLevelWarning = 3;

using AssemblyTileKey = std::pair<int32_t, int32_t>;

// A neighbouring tile; saturates rather than overflow at the ends of the int range.
iVector2 AssemblyStep(const iVector2& tile, int64_t dx, int64_t dy)
{
    // The sums below are 64-bit because dx and dy are, so a step from the largest int32_t does not
    // wrap: 2147483647 + 1 is clamped back to 2147483647.
    auto clamp = [](int64_t value) {
        return static_cast<int32_t>(
            std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    };
    return iVector2(clamp(tile.x + dx), clamp(tile.y + dy));
}

// A null definition counts as no door, so AddDoor can read m_definition without a check.
bool AssemblyIsDoor(const SpawnEntity& spawn)
{
    return spawn.m_footprint.m_definition != nullptr &&
           spawn.m_footprint.m_definition->m_specialType == GameObjectType::Door;
}

// The state of one AssembleLevel call: the door map (tile -> spawn index) lives only
// for the call; rooms and locks read it.
class LevelAssembler
{
public:
    LevelAssembler(TileMap& tileMap, const GeneratorDefinition& definition, std::vector<SpawnEntity>& spawns)
        : m_tileMap(tileMap), m_definition(definition), m_spawns(spawns), m_current(tileMap.GetCurrentLayer())
    {
    }

    // The order matters. All doors must be known, and the surplus ones in ladders removed, before
    // CreateRooms, since a removed door no longer stops a flood. AssignRoomIds reads the room bits
    // the floods write; LockDoors and LinkNeighbours read the m_pairs lists they fill.
    void Run()
    {
        AddDefaultRoom();
        ReserveLists();
        BuildPlaceholderDecks();
        for (const std::shared_ptr<TileMapLayer>& layer : m_tileMap.m_layers) {
            for (const SourceLayer& placement : layer->m_sources) {
                AddPlacement(*layer, placement);
            }
        }
        RemoveDoorsAboveLadders();
        CreateRooms();
        AssignRoomIds();
        LockDoors();
        LinkNeighbours();
    }

private:
    // Takes index 0 when the room list starts empty, so CreateRoomInfo, which numbers rooms by
    // list size, begins at 1. The flood relies on that: room bits of 0 mean a tile is not yet
    // claimed.
    void AddDefaultRoom()
    {
        RoomInfo room;
        room.m_environmentName = "default";
        room.UpdateEnvironmentIndex();
        room.m_rect = iRect(0, 0, m_current.m_width, m_current.m_height);
        m_tileMap.m_rooms.push_back(std::move(room));
    }

    // Custom and script entities share one total because both become spawns. This only saves
    // reallocations; nothing relies on the capacity.
    void ReserveLists()
    {
        size_t entities = 0;
        size_t decals = 0;
        for (const std::shared_ptr<TileMapLayer>& layer : m_tileMap.m_layers) {
            for (const SourceLayer& placement : layer->m_sources) {
                if (placement.layer != nullptr) {
                    entities += placement.layer->customEntities.size() + placement.layer->scriptEntities.size();
                    decals += placement.layer->decals.size();
                }
            }
        }
        m_spawns.reserve(m_spawns.size() + entities);
        m_tileMap.m_decals.reserve(m_tileMap.m_decals.size() + decals);
    }

    // An empty list gets no deck, as RandomDeck needs at least one card. Decks last for the whole
    // call and are shared by all placements: with three cards, the first three draws give each
    // card once and the fourth starts a new cycle.
    void BuildPlaceholderDecks()
    {
        for (const auto& [name, cards] : m_definition.m_placeholderDecks) {
            if (!cards.empty()) {
                m_placeholderDecks.emplace(name, RandomDeck<mapped_const_string_ref>(cards));
            }
        }
    }

    uint32_t CurrentWord(int32_t x, int32_t y) const { return TileMap::GetTile(m_current, x, y); }
    bool IsLadder(int32_t x, int32_t y) const { return (CurrentWord(x, y) & TileWord::kLadder) != 0; }
    bool IsSolid(int32_t x, int32_t y) const { return (CurrentWord(x, y) & TileWord::kSolid) != 0; }

    // Returns the layer's own entity, or a private copy when its definition is a placeholder. Only
    // the copy is changed, so another placement of the same layer still finds the placeholder and
    // makes its own draw.
    std::shared_ptr<const Patchset::CustomEntity> TakeEntity(const SourceLayer& placement,
                                                             const Patchset::CustomEntity& entity)
    {
        const auto placeholder = m_definition.m_placeholders.find(entity.definition);
        if (placeholder == m_definition.m_placeholders.end()) {
            // Shares the layer's ownership, so the entity lives as long as the layer.
            return std::shared_ptr<const Patchset::CustomEntity>(placement.layer, &entity);
        }
        auto copy = std::make_shared<Patchset::CustomEntity>(entity);
        const auto deck = m_placeholderDecks.find(placeholder->second);
        // The mapped value is used as a deck name first; when no deck has that name, it becomes
        // the definition itself.
        copy->definition =
            deck != m_placeholderDecks.end() ? deck->second.Draw(*GetGlobalRandom()) : placeholder->second;
        return copy;
    }

    void AddPlacement(const TileMapLayer& layer, const SourceLayer& placement)
    {
        if (placement.layer == nullptr) {
            return;
        }
        // Makes positions relative to the current layer: a placement at tile column 3, in a layer
        // whose x offset is 10 more than the current one's, starts at 3 * kTileWidth + 10.
        const fpVector2 origin(
            kTileWidth * static_cast<float>(placement.tilePosition.x) + layer.m_offset.x - m_current.m_offset.x,
            kTileHeight * static_cast<float>(placement.tilePosition.y) + layer.m_offset.y - m_current.m_offset.y);
        // Provisional as a spawn's m_roomId: AssignRoomIds replaces it for spawns with a custom
        // entity, while m_placementRoomId keeps the stamp index.
        const int32_t roomId = placement.stampIndex;
        for (const Patchset::CustomEntity& entity : placement.layer->customEntities) {
            m_spawns.push_back(
                LevelGenerator::MakeSpawnEntity(TakeEntity(placement, entity), origin, roomId, &placement));
            // The door is passed on by index, since a later push_back may move the spawns in
            // memory.
            if (AssemblyIsDoor(m_spawns.back())) {
                AddDoor(m_spawns.size() - 1, entity.position + origin);
            }
        }
        for (const Patchset::ScriptEntity& script : placement.layer->scriptEntities) {
            std::shared_ptr<const Patchset::ScriptEntity> shared(placement.layer, &script);
            // The spawn must take its copy of the pointer first, because the script placement
            // below moves it away.
            m_spawns.push_back(LevelGenerator::MakeScriptSpawnEntity(shared, origin, roomId, &placement));
            m_tileMap.m_scriptPlacements.push_back(ScriptPlacement{std::move(shared), origin, roomId, script.id});
        }
        for (const Patchset::ShapeEntity& shape : placement.layer->shapeEntities) {
            m_tileMap.m_shapePlacements.push_back(
                ShapePlacement{std::shared_ptr<const Patchset::ShapeEntity>(placement.layer, &shape), origin, roomId});
        }
        for (const Patchset::Decal& decal : placement.layer->decals) {
            m_tileMap.m_decals.push_back(TileMapDecal{decal, origin, roomId});
        }
    }

    // Enters the door in the map under each tile its box covers, then blocks tiles around it: its
    // own tile and one on either side, or, for a door in a ladder, its own tile and those along
    // the shaft.
    void AddDoor(size_t index, const fpVector2& position)
    {
        const SpawnEntity& door = m_spawns[index];
        const PatchEntityFootprint& footprint = door.m_footprint;
        const fpVector2 corner = position + fpVector2(footprint.m_box.x, footprint.m_box.y);
        const iVector2 a = TileAt(corner);
        const iVector2 b = TileAt(corner + fpVector2(footprint.m_box.w, footprint.m_box.h));
        // Only tiles of the current layer can matter to the flood and the locks, and a
        // box from data may be huge: the rectangle is cut to the layer.
        const int64_t x0 = std::max<int64_t>(std::min(a.x, b.x), 0);
        const int64_t y0 = std::max<int64_t>(std::min(a.y, b.y), 0);
        // The far edge is excluded: corners in columns 4 and 6 cover columns 4 and 5. Corners at
        // -2 and 3 are cut to columns 0 to 2. A box wholly beyond the layer gives a negative
        // difference, which becomes size 0, so no tile is entered.
        const int64_t x1 = std::min<int64_t>(std::max(a.x, b.x), m_current.m_width);
        const int64_t y1 = std::min<int64_t>(std::max(a.y, b.y), m_current.m_height);
        const iRect rect(int32_t(x0), int32_t(y0), int32_t(std::max<int64_t>(x1 - x0, 0)),
                         int32_t(std::max<int64_t>(y1 - y0, 0)));

        // An earlier door under any of these tiles gives way to this one.
        bool replaced = false;
        for (int32_t y = rect.y; y < rect.y + rect.h && !replaced; ++y) {
            for (int32_t x = rect.x; x < rect.x + rect.w; ++x) {
                const auto found = m_doorMap.find({x, y});
                if (found != m_doorMap.end()) {
                    m_spawns[found->second].m_removed = true;
                    replaced = true;
                    break;
                }
            }
        }
        for (int32_t y = rect.y; y < rect.y + rect.h; ++y) {
            for (int32_t x = rect.x; x < rect.x + rect.w; ++x) {
                m_doorMap[{x, y}] = index;
            }
        }

        const iVector2 tile = footprint.m_tile;
        m_tileMap.AddBlockedTile(tile);
        if (!footprint.m_definition->m_interactable.m_inLadders) {
            m_tileMap.AddBlockedTile(AssemblyStep(tile, 1, 0));
            m_tileMap.AddBlockedTile(AssemblyStep(tile, -1, 0));
            return;
        }
        // The half unit lets a position just short of a tile edge count as the next tile: 2 *
        // kTileWidth - 0.25 gives column 2. The walks below test for ladders from this anchor tile
        // but block from m_tile, with the same k for both.
        const iVector2 anchor(TileFloorDiv(position.x + 0.5f - footprint.m_anchor.x, kTileWidth),
                              TileFloorDiv(position.y + 0.5f - footprint.m_anchor.y, kTileHeight));
        m_inLadderGroups[{anchor.x, anchor.y}].push_back(index);
        // Blocks before testing for a ladder, so the first tile above the shaft is blocked too.
        // With ladders in rows 3 to 5 and both anchor and tile in row 5, the steps block rows 4, 3
        // and 2, then the walk ends.
        for (int64_t k = 1;; ++k) {
            const iVector2 above = AssemblyStep(anchor, 0, -k);
            if (!m_current.HasCell(above.x, above.y)) {
                break;
            }
            m_tileMap.AddBlockedTile(AssemblyStep(tile, 0, -k));
            if (!IsLadder(above.x, above.y)) {
                break;
            }
        }
        // Downward the test comes first, so the first tile below that is not a ladder stays
        // unblocked.
        for (int64_t k = 1;; ++k) {
            const iVector2 below = AssemblyStep(anchor, 0, k);
            if (!m_current.HasCell(below.x, below.y) || !IsLadder(below.x, below.y)) {
                break;
            }
            m_tileMap.AddBlockedTile(AssemblyStep(tile, 0, k));
        }
    }

    // A door in a ladder shaft goes when another door of its group sits higher up the
    // same walled shaft.
    void RemoveDoorsAboveLadders()
    {
        // Doors are compared only within a group, that is, when they share an anchor tile.
        for (const auto& [anchor, doors] : m_inLadderGroups) {
            for (const size_t i : doors) {
                const iVector2 ti = m_spawns[i].m_footprint.m_tile;
                for (const size_t j : doors) {
                    const iVector2 tj = m_spawns[j].m_footprint.m_tile;
                    // Rows grow downward, so only a door with a smaller y can displace this one.
                    // Whether that other door is itself removed is not asked: with doors at rows
                    // 2, 5 and 8 of one unbroken shaft, both 5 and 8 go and 2 stays.
                    if (j == i || tj.y >= ti.y) {
                        continue;
                    }
                    // Keeps the side columns ti.x - 1 and ti.x + 1 and the first row ti.y - 1 of
                    // the walk inside the layer.
                    if (ti.x <= 0 || ti.y <= 0 || ti.y > m_current.m_height || ti.x >= m_current.m_width - 1) {
                        continue;
                    }
                    // Each row up to and including the other door's must be a ladder tile with
                    // solid tiles on both sides. The first gap ends the walk, so doors in separate
                    // shafts do not affect each other.
                    for (int32_t row = ti.y - 1; row >= 0; --row) {
                        if (!IsLadder(ti.x, row) || !IsSolid(ti.x - 1, row) || !IsSolid(ti.x + 1, row)) {
                            break;
                        }
                        if (row == tj.y && tj.x == ti.x) {
                            m_spawns[i].m_removed = true;
                        }
                    }
                }
            }
        }
    }

    // May return a removed door, so callers check m_removed. The pointer leads into the spawn
    // list, which no longer grows once the placements are added.
    const SpawnEntity* DoorAt(int32_t x, int32_t y) const
    {
        const auto found = m_doorMap.find({x, y});
        return found != m_doorMap.end() ? &m_spawns[found->second] : nullptr;
    }

    void CreateRooms()
    {
        static const mapped_const_string_ref roomInfoName = InternString("room_info");
        bool reportedLimit = false;
        for (size_t index = 0; index < m_spawns.size(); ++index) {
            SpawnEntity& spawn = m_spawns[index];
            if (spawn.m_entity == nullptr || spawn.m_entity->definition != roomInfoName) {
                continue;
            }
            // The marker is used up whether or not it yields a room.
            spawn.m_removed = true;
            const iVector2 tile = TileAt(spawn.GetPosition());
            // An earlier marker's flood has already claimed this tile, so a second marker in the
            // same room adds nothing.
            if (TileWord::GetRoomIndex(CurrentWord(tile.x, tile.y)) != 0) {
                continue;
            }
            // Room ids beyond 31 would spill into the fog bits of the tile words.
            if (m_tileMap.m_rooms.size() > size_t(kMaxLevelRoomId)) {
                // Later markers are still visited so that they get removed, but the warning is
                // logged once.
                if (!reportedLimit) {
                    std::ostringstream message;
                    message << "Encounter " << m_definition.m_name << ": more than " << kMaxLevelRoomId
                            << " rooms; the rest stay in the default room";
                    LogMessage(kAssemblyLogChannel, LogHandler::LevelType(kAssemblyLogLevelWarning), message, __FILE__,
                               __LINE__, "", "LevelGenerator");
                    reportedLimit = true;
                }
                continue;
            }
            // A copy: CreateRoomInfo grows the room list, not the spawn list.
            const SpawnEntity roomSpawn = spawn;
            // The reference stays valid through the flood, which adds no rooms.
            RoomInfo& room = LevelGenerator::CreateRoomInfo(m_tileMap, roomSpawn);
            FloodRoom(room, tile);
            // Must follow the flood, which sets the final rectangle that is scanned here.
            CopyRoomBits(m_tileMap.m_rooms.back());
        }
    }

    // Spreads in eight directions from start, with an explicit stack so that a large room cannot
    // exhaust the call stack. It ends because a tile pushes its neighbours only when its room bits
    // change from 0 to id, which requires a non-zero id. Tiles claimed by an earlier room stay
    // with that room.
    void FloodRoom(RoomInfo& room, const iVector2& start)
    {
        const uint32_t id = room.m_roomNumber;
        // CreateRoomInfo left the marker's tile in m_rect with size 0; it seeds the bounds.
        int32_t minX = room.m_rect.x;
        int32_t minY = room.m_rect.y;
        int32_t maxX = room.m_rect.x;
        int32_t maxY = room.m_rect.y;
        std::vector<iVector2> stack{start};
        while (!stack.empty()) {
            const iVector2 tile = stack.back();
            stack.pop_back();
            if (!m_current.HasCell(tile.x, tile.y)) {
                continue;
            }
            const SpawnEntity* door = DoorAt(tile.x, tile.y);
            uint32_t& word = m_current.m_cells[size_t(tile.y) * size_t(m_current.m_width) + size_t(tile.x)];
            if (TileWord::GetRoomIndex(word) == 0) {
                word = (word & ~TileWord::kRoomMask) | (id << TileWord::kRoomShift);
                minX = std::min(minX, tile.x);
                minY = std::min(minY, tile.y);
                maxX = std::max(maxX, tile.x);
                maxY = std::max(maxY, tile.y);
                // Walls and standing doors receive the room number and widen the bounds, but they
                // are not counted and do not spread the flood. A removed door is passed through,
                // provided its tile does not itself stop projectiles.
                if ((word & TileWord::kStopsProjectiles) == 0 && (door == nullptr || door->m_removed)) {
                    ++room.m_values[RoomInfo::kTileCount];
                    static constexpr int32_t kNeighbourSteps[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0},
                                                                      {-1, 0},  {-1, 1}, {0, 1},  {1, 1}};
                    for (const auto& step : kNeighbourSteps) {
                        stack.emplace_back(tile.x + step[0], tile.y + step[1]);
                    }
                }
            }
            // Stands outside the claim test above, so a door tile already numbered by one room is
            // still recorded by the next room that reaches it. LinkNeighbours depends on such
            // shared entries. The search keeps a door covering two tiles from being listed twice.
            if (door != nullptr && !door->m_removed &&
                std::find(room.m_pairs.begin(), room.m_pairs.end(), door->m_footprint.m_tile) == room.m_pairs.end()) {
                room.m_pairs.push_back(door->m_footprint.m_tile);
            }
        }
        // Both bounds are inclusive, hence the + 1: columns 4 to 9 give a width of 6.
        const auto extent = [](int32_t low, int32_t high) {
            return static_cast<int32_t>(
                std::min<int64_t>(int64_t(high) - low + 1, std::numeric_limits<int32_t>::max()));
        };
        room.m_rect = iRect(minX, minY, extent(minX, maxX), extent(minY, maxY));
    }

    void CopyRoomBits(const RoomInfo& room)
    {
        const uint32_t id = room.m_roomNumber;
        for (const std::shared_ptr<TileMapLayer>& layer : m_tileMap.m_layers) {
            if (layer.get() == &m_current || layer->m_cells.empty()) {
                continue;
            }
            // The distance between the layers in whole tiles: with a shift of 2, column 7 of the
            // current layer is column 5 of the other.
            const iVector2 shift(TileFloorDiv(layer->m_offset.x - m_current.m_offset.x, kTileWidth),
                                 TileFloorDiv(layer->m_offset.y - m_current.m_offset.y, kTileHeight));
            for (int32_t y = room.m_rect.y; y < room.m_rect.y + room.m_rect.h; ++y) {
                for (int32_t x = room.m_rect.x; x < room.m_rect.x + room.m_rect.w; ++x) {
                    // The rectangle can also take in tiles of other rooms, so each tile's number
                    // is compared as well.
                    if (TileWord::GetRoomIndex(CurrentWord(x, y)) != id || !m_current.HasCell(x, y) ||
                        !layer->HasCell(x - shift.x, y - shift.y)) {
                        continue;
                    }
                    uint32_t& word = layer->m_cells[size_t(y - shift.y) * size_t(layer->m_width) + size_t(x - shift.x)];
                    word = (word & ~TileWord::kRoomMask) | (id << TileWord::kRoomShift);
                }
            }
        }
    }

    // Looks up the room under each spawn's anchor, with the same rounding as in AddDoor. A tile no
    // flood reached gives 0, the default room. Spawns without a custom entity keep the stamp
    // index.
    void AssignRoomIds()
    {
        for (SpawnEntity& spawn : m_spawns) {
            if (spawn.m_entity == nullptr) {
                continue;
            }
            const fpVector2 position = spawn.GetPosition();
            const int32_t x = TileFloorDiv(position.x + 0.5f - spawn.m_footprint.m_anchor.x, kTileWidth);
            const int32_t y = TileFloorDiv(position.y + 0.5f - spawn.m_footprint.m_anchor.y, kTileHeight);
            spawn.m_roomId = static_cast<int32_t>(TileWord::GetRoomIndex(CurrentWord(x, y)));
        }
    }

    // Chooses rooms rather than doors: the definition's range counts rooms, and each chosen room
    // has the doors listed in its m_pairs locked.
    void LockDoors()
    {
        const int32_t minimum = m_definition.m_lockedDoorsMin;
        const int32_t maximum = m_definition.m_lockedDoorsMax;
        // Returns before the first draw, so a definition without locked doors does not advance the
        // global random sequence.
        if (maximum < 1 || maximum < minimum) {
            return;
        }
        Random& random = *GetGlobalRandom();
        // The upper end is excluded, so limits of 1 and 3 give 1, 2 or 3.
        const int32_t count = random.NextIntRange(minimum, maximum + 1);
        std::vector<size_t> rooms;
        for (size_t i = 0; i < m_tileMap.m_rooms.size(); ++i) {
            const int32_t type = m_tileMap.m_rooms[i].m_roomType;
            if (type != RoomType_MainRoute && type != RoomType_Instance) {
                rooms.push_back(i);
            }
        }
        const int32_t n = static_cast<int32_t>(rooms.size());
        // Each position swaps with itself or a later one, so the first entries of the shuffled
        // list are a random choice without repeats.
        for (int32_t i = 0; i < n; ++i) {
            std::swap(rooms[size_t(i)], rooms[size_t(random.NextIntRange(i, n))]);
        }
        // With a count of 3 and only two candidate rooms, both are taken.
        for (int32_t i = 0; i < std::min(count, n); ++i) {
            RoomInfo& room = m_tileMap.m_rooms[rooms[size_t(i)]];
            // A higher level set from the marker's properties is kept.
            room.m_forbidLevel = std::max(room.m_forbidLevel, RoomInfo::kForbidObjectives);
            for (const iVector2& tile : room.m_pairs) {
                const auto found = m_doorMap.find({tile.x, tile.y});
                if (found != m_doorMap.end()) {
                    m_spawns[found->second].m_locked = true;
                }
            }
        }
    }

    // Builds a list parallel to m_pairs: entry k is the room on the other side of door k. If rooms
    // 2 and 5 both recorded a door, room 2 gets 5 for it and room 5 gets 2.
    void LinkNeighbours()
    {
        std::vector<RoomInfo>& rooms = m_tileMap.m_rooms;
        for (size_t i = 0; i < rooms.size(); ++i) {
            std::vector<uint32_t>& neighbours = rooms[i].m_lists[RoomInfo::kNeighbours];
            for (const iVector2& tile : rooms[i].m_pairs) {
                // Stays 0 when no other room recorded the door; the entry is still added, so the
                // lists stay in step.
                uint32_t neighbour = 0;
                for (size_t j = 0; j < rooms.size(); ++j) {
                    if (j != i &&
                        std::find(rooms[j].m_pairs.begin(), rooms[j].m_pairs.end(), tile) != rooms[j].m_pairs.end()) {
                        neighbour = static_cast<uint32_t>(j);
                        break;
                    }
                }
                neighbours.push_back(neighbour);
            }
        }
    }

    TileMap& m_tileMap;
    const GeneratorDefinition& m_definition;
    std::vector<SpawnEntity>& m_spawns;
    // Bound once at construction, so the tile map's current layer must not be replaced during Run.
    TileMapLayer& m_current;
    std::unordered_map<mapped_const_string_ref, RandomDeck<mapped_const_string_ref>> m_placeholderDecks;
    // Spawn index by covered tile; the last door entered owns the tile.
    std::map<AssemblyTileKey, size_t> m_doorMap;
    std::map<AssemblyTileKey, std::vector<size_t>> m_inLadderGroups;
};

} // namespace

// Spawns already in the list take part in the room stages too, but only doors added by this call
// enter the door map.
void LevelGenerator::AssembleLevel(TileMap& tileMap, const GeneratorDefinition& definition,
                                   std::vector<SpawnEntity>& spawnEntities)
{
    // Without a current layer there is no tile grid to hold rooms or doors.
    if (!tileMap.HasCurrentLayer()) {
        return;
    }
    LevelAssembler(tileMap, definition, spawnEntities).Run();
}

// Appends a room built from the marker's properties. The returned reference holds only until
// m_rooms grows again.
RoomInfo& LevelGenerator::CreateRoomInfo(TileMap& tileMap, const SpawnEntity& spawnEntity)
{
    if (spawnEntity.m_entity == nullptr) {
        throw AssertReleaseError("Invalid spawn entity.");
    }
    const Patchset::CustomEntity& entity = *spawnEntity.m_entity;
    RoomInfo room;
    room.m_environmentName = entity.properties.GetString("Environment", "default");
    room.UpdateEnvironmentIndex();
    const fpVector2 position = spawnEntity.GetPosition() - tileMap.m_physics.GetPosition();
    const iVector2 tile = TileAt(position);
    room.m_rect = iRect(tile.x, tile.y, 0, 0);
    // Equals the room's index after the push_back below, so LinkNeighbours can store list indices
    // as room numbers.
    room.m_roomNumber = static_cast<uint32_t>(tileMap.m_rooms.size());
    // Without the property, -1 is stored as 4294967295.
    room.m_values[RoomInfo::kCapacity] = static_cast<uint32_t>(entity.properties.GetInt("Capacity", -1));
    room.m_values[RoomInfo::kOpenDoors] = static_cast<uint32_t>(entity.properties.GetInt("OpenDoors", 0));
    room.m_flags[RoomInfo::kNoFoW] = entity.properties.GetBool("NoFoW", false);
    room.m_flags[RoomInfo::kDisableOpenDoors] = entity.properties.GetBool("DisableOpenDoors", false);
    // ForbidAll wins when both properties are set.
    if (entity.properties.GetBool("ForbidAll", false)) {
        room.m_forbidLevel = RoomInfo::kForbidAll;
    } else if (entity.properties.GetBool("ForbidObjectives", false)) {
        room.m_forbidLevel = RoomInfo::kForbidObjectives;
    }
    if (spawnEntity.m_placement != nullptr) {
        room.m_roomType = spawnEntity.m_placement->roomType;
    }
    tileMap.m_rooms.push_back(std::move(room));
    return tileMap.m_rooms.back();
}

SpawnEntity LevelGenerator::MakeSpawnEntity(std::shared_ptr<const Patchset::CustomEntity> entity,
                                            const fpVector2& offset, int32_t roomId, const SourceLayer* placement)
{
    SpawnEntity spawn;
    spawn.m_entity = std::move(entity);
    // A plain pointer: AddPlacement passes the address of an element of a layer's m_sources, so
    // that list must not be reallocated while the spawn still uses it.
    spawn.m_placement = placement;
    spawn.m_offset = offset;
    spawn.m_roomId = roomId;
    spawn.m_placementRoomId = roomId;
    if (spawn.m_entity != nullptr) {
        spawn.m_scale = spawn.m_entity->scale;
    }
    // Comes after the entity, offset and scale are set. AddPlacement reads m_footprint right after
    // this returns, and nothing else here fills it.
    spawn.Resolve();
    return spawn;
}

// Sets no m_entity, which is why CreateRooms and AssignRoomIds pass over script spawns.
SpawnEntity LevelGenerator::MakeScriptSpawnEntity(std::shared_ptr<const Patchset::ScriptEntity> scriptEntity,
                                                  const fpVector2& offset, int32_t roomId, const SourceLayer* placement)
{
    SpawnEntity spawn;
    spawn.m_scriptEntity = std::move(scriptEntity);
    spawn.m_placement = placement;
    spawn.m_offset = offset;
    spawn.m_roomId = roomId;
    spawn.m_placementRoomId = roomId;
    spawn.Resolve();
    return spawn;
}

} // namespace zov
