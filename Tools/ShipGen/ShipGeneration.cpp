/*
 * Builds one seeded ship outside a running mission and prints it as text that can be compared.
 * GenerateShip runs the level generator, turns ladder tiles into Ladder objects, builds and links
 * the walk graph, picks the entrance and then runs the entity generator. Each stage reads what the
 * earlier ones left in the same map and spawn list, so their order matters. WriteShipReport reads
 * the finished ship without changing it.
 */
#include "ShipGeneration.h"

#include "FileHandler.h"
#include "GeneratorDefinition.h"
#include "Graph.h"
#include "Random.h"
#include "RoomInfo.h"
#include "ScriptPlacement.h"
#include "TileGraphBuilder.h"
#include "TileMapLayer.h"
#include "Tileset.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace zov::tools {

namespace {

// The one ship as the graph builder's world: it stands at the world origin, so its
// cells are world tiles.
class ShipGenSingleShip : public IGraphMap
{
public:
    explicit ShipGenSingleShip(TileMap& map) : m_map(map) {}
    GraphNode* GetNode(const iVector2& tile) override { return m_map.GetNodeAt(tile); }
    void CollectGraphs(std::vector<Graph*>& out) override { out.push_back(&m_map.GetGraph()); }

private:
    // Borrowed: the map must outlive this adapter, which GenerateShip keeps on its stack for the
    // graph build.
    TileMap& m_map;
};

const char* ShipGenRoomTypeName(int32_t type)
{
    // Indexed by the room type's value, so the order here is part of the report's meaning.
    static const char* const kNames[] = {"main_route", "connector", "annex", "instance", "filler", "reserved"};
    return type >= 0 && type < 6 ? kNames[type] : "?";
}

// Fixed notation, so a report never depends on the stream's defaults.
std::string ShipGenNumber(float value)
{
    // Large enough for the longest finite float: sign, 39 digits, point, one decimal and the
    // terminator make 43 characters.
    char text[48];
    std::snprintf(text, sizeof(text), "%.1f", static_cast<double>(value));
    return text;
}

// Needs the built graph, since both the marker check and the fallback read its nodes. The first
// matching marker decides, and later ones are not looked at.
iVector2 ShipGenFindEntrance(TileMap& map, const std::vector<SpawnEntity>& spawns)
{
    for (const SpawnEntity& spawn : spawns) {
        if (spawn.m_entity != nullptr && std::string_view(spawn.m_entity->definition.c_str()) == "player_start") {
            // A marker placed on the floor line names the floor tile: stand above it.
            const iVector2 tile = spawn.m_footprint.m_tile;
            const GraphNode* node = map.GetGraph().GetNode(tile);
            // A tile without a node, or with none of these kind bits, cannot be stood on. A marker
            // at (12,9) on such a tile gives (12,8), as y grows downwards.
            if (node == nullptr || (node->m_kind & 0x1c) == 0) {
                return {tile.x, tile.y - 1};
            }
            return tile;
        }
    }
    // No marker: take the first standable node, in the graph's node order, whose cell belongs to
    // room index 1.
    const Graph& graph = map.GetGraph();
    const TileMapLayer& layer = map.GetCurrentLayer();
    for (const GraphNode& node : graph.GetNodes()) {
        if ((node.m_kind & 0x1c) != 0 && TileWord::GetRoomIndex(layer.GetCell(node.m_cell.x, node.m_cell.y)) == 1) {
            return node.m_cell;
        }
    }
    return {0, 0};
}

// Every vertical run of ladder tiles becomes one Ladder standing at the run's foot,
// and the run's cells lose their tile, the way ship spawning turns them into entities.
void ShipGenMakeLadders(TileMap& map, std::vector<std::unique_ptr<Ladder>>& ladders)
{
    for (const TileMapLayer::LadderRun& run : map.GetCurrentLayer().TakeLadderRuns()) {
        auto ladder = std::make_unique<Ladder>();
        ladder->m_tileMap = map.m_id;
        ladder->m_height = run.length;
        // Centres the ladder in its 120-wide column: a run at column 3 with bottom 10 stands at
        // (420, 600).
        ladder->m_physics.SetPosition(
            {static_cast<float>(run.x) * 120.0f + 60.0f, static_cast<float>(run.bottom) * 60.0f});
        ladders.push_back(std::move(ladder));
    }
}

} // namespace

TilesetTable LoadBundleTilesets()
{
    // The path found is both the key and the file to load, so lookups must use the same spelling.
    TilesetTable tilesets;
    std::vector<std::string> paths;
    FileHandler::FindFiles("Tilesets", "*.xml", paths, true);
    for (const std::string& path : paths) {
        tilesets[path] = std::make_shared<Tileset>(path);
    }
    return tilesets;
}

void GenerateShip(const TilesetTable& tilesets, const GeneratorDefinition& definition, int32_t seed, GeneratedShip& out)
{
    // Drops a previous ship and gives out a fresh, empty TileMap, so the same object can be
    // reused. This has already happened if the layout check below throws.
    out = GeneratedShip{};
    // The sizes of a generator taken over from an abstract template were never checked.
    definition.CheckLayout();
    // Seeded before either generator runs, so whatever they draw from the program-wide generator
    // follows from the seed.
    CreateGlobalRandom(seed);
    LevelGenerator::Generate(tilesets, *out.map, definition, out.spawns, &out.layout);
    TileMap& map = *out.map;
    // Nothing to walk on: the ship keeps what the level generator made, has no ladders, and its
    // entrance stays (-1,-1).
    if (!map.HasCurrentLayer() || map.GetCurrentLayer().m_tileset == nullptr) {
        return;
    }
    ShipGenMakeLadders(map, out.ladders);
    // Plain pointers for the builder; out.ladders remains the owner.
    std::vector<Ladder*> ladders;
    for (const std::unique_ptr<Ladder>& ladder : out.ladders) {
        ladders.push_back(ladder.get());
    }
    ShipGenSingleShip world(map);
    GraphNode dummy;
    const TileGraphBuilder builder(world, dummy);
    // Nodes first, then the links between them.
    builder.BuildGraph(map, ladders, {});
    builder.LinkGraph(map);
    out.entrance = ShipGenFindEntrance(map, out.spawns);
    // Set before the entity generator runs, because rooms are measured from this cell.
    map.m_originTile = out.entrance;
    // Works on the spawn list the level generator already filled, which is why the entrance could
    // be looked up in it beforehand.
    EntityGenerator::Generate(1.0f, map, definition, MissionSpawnRequests(), out.spawns);
}

void WriteShipReport(std::ostream& out, const GeneratedShip& ship)
{
    const LevelLayout& layout = ship.layout;
    out << "grid " << layout.gridSize.x << " x " << layout.gridSize.y << '\n';
    for (int32_t y = 0; y < layout.gridSize.y; ++y) {
        std::string row;
        for (int32_t x = 0; x < layout.gridSize.x; ++x) {
            // The grid is stored row by row: in a grid 5 wide, cell (2,1) is entry 7. An entry
            // past the end of the data prints like an empty cell.
            const size_t at = static_cast<size_t>(y) * static_cast<size_t>(layout.gridSize.x) + static_cast<size_t>(x);
            const int32_t cell = at < layout.grid.size() ? layout.grid[at] : -1;
            // Room index + 1 in base 36, as the room ids the assembly gives count.
            static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
            // Cell 0 prints as 1, 9 as a, 34 as z, and 35 or more as +. The largest int is tested
            // before the addition, which would overflow on it.
            row += cell < 0 ? '.' : cell == 2147483647 ? '#' : cell + 1 < 36 ? kDigits[cell + 1] : '+';
        }
        out << "  " << row << '\n';
    }
    out << "layout rooms " << layout.rooms.size() << '\n';
    for (size_t i = 0; i < layout.rooms.size(); ++i) {
        const LevelLayout::Room& room = layout.rooms[i];
        out << "  " << i << ' ' << room.templateName << ' ' << ShipGenRoomTypeName(room.type) << " at "
            << room.position.x << ',' << room.position.y << " parent " << room.parent << " depth " << room.depth
            << '\n';
    }

    const TileMap& map = *ship.map;
    out << "layers " << map.m_layers.size() << " current " << map.m_currentLayer << '\n';
    out << "entrance " << ship.entrance.x << ',' << ship.entrance.y << '\n';
    out << "rooms " << map.m_rooms.size() << '\n';
    for (const RoomInfo& room : map.m_rooms) {
        // An empty name prints as a dash, so the line keeps its number of columns.
        out << "  " << room.m_roomNumber << ' ' << (room.m_name.empty() ? "-" : room.m_name) << ' '
            << ShipGenRoomTypeName(room.m_roomType) << " bounds " << room.m_rect.x << ',' << room.m_rect.y << ' '
            << room.m_rect.w << 'x' << room.m_rect.h << " tiles " << room.m_values[RoomInfo::kTileCount] << " capacity "
            << static_cast<int32_t>(room.m_values[RoomInfo::kCapacity]) << " forbid " << room.m_forbidLevel
            << " reachable " << ShipGenNumber(room.m_floats[EntityGenerator::kReachableCountSlot]) << " distance "
            << ShipGenNumber(room.m_floats[EntityGenerator::kAverageDistanceSlot]) << '\n';
        out << "    doors";
        for (const iVector2& door : room.m_pairs) {
            out << ' ' << door.x << ',' << door.y;
        }
        out << "\n    neighbours";
        for (const uint32_t neighbour : room.m_lists[RoomInfo::kNeighbours]) {
            out << ' ' << neighbour;
        }
        out << '\n';
    }

    out << "spawns " << ship.spawns.size() << '\n';
    for (size_t i = 0; i < ship.spawns.size(); ++i) {
        const SpawnEntity& spawn = ship.spawns[i];
        out << "  " << i << ' ';
        // A spawn carries either an entity or a script entity; the script form has no position
        // here, but tile and room follow for both.
        if (spawn.m_entity != nullptr) {
            const fpVector2 position = spawn.GetPosition();
            out << (spawn.m_entity->definition.empty() ? "-" : spawn.m_entity->definition.c_str()) << " at "
                << ShipGenNumber(position.x) << ',' << ShipGenNumber(position.y);
        } else {
            out << "script " << (spawn.m_scriptEntity != nullptr ? spawn.m_scriptEntity->name : std::string("-"));
        }
        out << " tile " << spawn.m_footprint.m_tile.x << ',' << spawn.m_footprint.m_tile.y << " room "
            << spawn.m_roomId;
        // The marks below are printed just when they apply, so a plain spawn ends after its room.
        if (spawn.m_removed) {
            out << " removed";
        }
        if (spawn.m_generated) {
            out << " generated tag " << spawn.m_requestTag << " objective " << spawn.m_objectiveIndex;
        }
        if (spawn.m_locked) {
            out << " locked";
        }
        // A negative horizontal scale means the spawn is mirrored.
        if (spawn.m_scale.x < 0.0f) {
            out << " facing left";
        }
        out << '\n';
    }

    out << "scripts " << map.m_scriptPlacements.size() << '\n';
    for (const ScriptPlacement& placement : map.m_scriptPlacements) {
        out << "  room " << placement.m_roomId << " id " << placement.m_levelId << ' '
            << (placement.m_entity != nullptr ? placement.m_entity->name : std::string("-")) << " at "
            << ShipGenNumber(placement.m_offset.x) << ',' << ShipGenNumber(placement.m_offset.y) << '\n';
    }
}

} // namespace zov::tools
