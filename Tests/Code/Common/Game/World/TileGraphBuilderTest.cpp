#include "DefinitionLoader.h"
#include "HullDefinition.h"
#include "Ladder.h"
#include "ShapeObject.h"
#include "TileGraphBuilder.h"
#include "TileMap.h"
#include "TileMapLayer.h"
#include "Tileset.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

std::shared_ptr<const HullDefinition> GraphTestHull()
{
    static pugi::xml_document document;
    if (HullDefinition::GetTable().Find("hull_graph_test") == nullptr) {
        document.load_string("<HullDefinitions><Hull><Name>hull_graph_test</Name></Hull></HullDefinitions>");
        LoadDefinitionEntries(HullDefinition::GetTable(), document.document_element(), "hulls.xml");
    }
    return HullDefinition::GetTable().FindShared("hull_graph_test");
}

std::shared_ptr<Tileset> GraphTestTileset()
{
    pugi::xml_document document;
    document.load_string(R"(<Tileset><Tiles>
        <Tile Name="wall" Solid="true"/><Tile Name="slope" Solid="true" Slope="FloorUp"/>
        <Tile Name="hole" Special="hole"/>
    </Tiles></Tileset>)");
    auto tileset = std::make_shared<Tileset>();
    tileset->Read(document.document_element(), "Tilesets/graph_test.xml");
    return tileset;
}

// '#' wall, '.' empty, '/' a floor slope rising to the right, 'o' a hole tile, 'x' below.
uint32_t WordOf(char c)
{
    switch (c) {
    case '#':
        return 1 | TileWord::kSolid;
    case '/':
        return 2 | TileWord::kSolid | TileWord::kFloorUp;
    case 'o':
        return 3;
    case 'x': // an empty cell that stops projectiles: no kind at all
        return TileWord::kStopsProjectiles;
    default:
        return 0;
    }
}

std::unique_ptr<TileMap> MakeShip(const std::vector<std::string>& rows, iVector2 tile = {})
{
    auto layer = TileMapLayer::Create();
    layer->m_tileset = GraphTestTileset();
    layer->Resize(static_cast<int32_t>(rows[0].size()), static_cast<int32_t>(rows.size()));
    for (size_t y = 0; y < rows.size(); ++y) {
        for (size_t x = 0; x < rows[y].size(); ++x) {
            layer->m_cells[y * rows[0].size() + x] = WordOf(rows[y][x]);
        }
    }
    auto map = std::make_unique<TileMap>();
    map->m_hull = GraphTestHull();
    map->m_layers = {layer};
    map->m_currentLayer = 0;
    map->m_physics.SetPosition({tile.x * 120.0f, tile.y * 60.0f});
    return map;
}

// The world as the builder sees it: every ship's graph in world tiles.
class Ships : public IGraphMap
{
public:
    GraphNode* GetNode(const iVector2& tile) override
    {
        for (TileMap* map : m_maps) {
            if (GraphNode* node = map->GetNodeAt(tile)) {
                return node;
            }
        }
        return nullptr;
    }
    void CollectGraphs(std::vector<Graph*>& out) override
    {
        for (TileMap* map : m_maps) {
            out.push_back(&map->GetGraph());
        }
    }

    void Build(const std::vector<Ladder*>& ladders = {}, const std::vector<ShapeObject*>& shapes = {})
    {
        TileGraphBuilder builder(*this, m_dummy);
        for (TileMap* map : m_maps) {
            builder.BuildGraph(*map, ladders, shapes);
        }
        for (TileMap* map : m_maps) {
            builder.LinkGraph(*map);
        }
    }

    std::vector<TileMap*> m_maps;
    GraphNode m_dummy;
};

const PathEdge* FindEdge(const GraphNode& from, const GraphNode& to)
{
    for (const PathEdge& edge : from.m_edges) {
        if (edge.m_to == &to) {
            return &edge;
        }
    }
    return nullptr;
}

// A ledge three cells above the ground to its right, and a ladder through a floor.
const std::vector<std::string> kLedgeShip = {
    "##########", //
    "#........#", //
    "#........#", //
    "####..#.##", //
    "#........#", //
    "#........#", //
    "##########", //
};

TEST(TileGraphBuilder, ClassifiesCellsAndLinksWalkDropAndJump)
{
    std::unique_ptr<TileMap> ship = MakeShip(kLedgeShip);
    Ships world;
    world.m_maps = {ship.get()};
    world.Build();
    Graph& graph = ship->GetGraph();
    auto node = [&](int32_t x, int32_t y) -> GraphNode& { return *graph.GetNode({x, y}); };

    struct KindCase
    {
        iVector2 cell;
        uint32_t kind;
    };
    const KindCase kinds[] = {
        {{2, 2}, NodeKind::kFloor}, // on the ledge
        {{2, 1}, NodeKind::kAir},   {{4, 2}, NodeKind::kAir},   {{2, 5}, NodeKind::kFloor},
        {{0, 3}, NodeKind::kSolid}, {{2, 3}, NodeKind::kSolid},
    };
    for (const KindCase& c : kinds) {
        EXPECT_EQ(node(c.cell.x, c.cell.y).m_kind, c.kind) << c.cell.x << ", " << c.cell.y;
    }
    EXPECT_EQ(node(2, 5).m_clearance, 2); // rows 5 and 4; the ledge's wall stops it
    EXPECT_EQ(node(4, 5).m_clearance, 5);

    // Walk edges both ways, one from each cell's pass.
    const PathEdge* right = FindEdge(node(1, 2), node(2, 2));
    const PathEdge* left = FindEdge(node(2, 2), node(1, 2));
    ASSERT_NE(right, nullptr);
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(right->m_type, GraphEdge::kWalk);
    EXPECT_EQ(left->m_flags, 0u);

    // Off the ledge's end the ground is three cells lower.
    const PathEdge* drop = FindEdge(node(3, 2), node(4, 5));
    const PathEdge* jump = FindEdge(node(4, 5), node(3, 2));
    ASSERT_NE(drop, nullptr);
    ASSERT_NE(jump, nullptr);
    EXPECT_EQ(drop->m_type, GraphEdge::kDrop);
    EXPECT_EQ(drop->m_flags, GraphEdge::kDropFlag);
    EXPECT_EQ(jump->m_type, GraphEdge::kJump);
    EXPECT_EQ(jump->m_flags, 0u);
}

TEST(TileGraphBuilder, NoDropOntoACellOneCannotStandOn)
{
    // The air beside the ledge ends on a cell without kind, not on ground.
    std::unique_ptr<TileMap> ship = MakeShip({
        "######", //
        "#....#", //
        "##...#", //
        "#....#", //
        "#.x..#", //
        "######", //
    });
    Ships world;
    world.m_maps = {ship.get()};
    world.Build();
    const GraphNode& ledge = *ship->GetGraph().GetNode({1, 1});
    ASSERT_EQ(ledge.m_kind, NodeKind::kFloor);
    ASSERT_EQ(ship->GetGraph().GetNode({2, 4})->m_kind, 0u);
    for (const PathEdge& edge : ledge.m_edges) {
        EXPECT_NE(edge.m_type, GraphEdge::kDrop) << edge.m_to->m_cell.x << ", " << edge.m_to->m_cell.y;
    }
}

TEST(TileGraphBuilder, FlyEdgesCrossACornerOnlyBetweenOpenCells)
{
    std::unique_ptr<TileMap> ship = MakeShip({
        "#######", //
        "#.....#", //
        "#.....#", //
        "#.#...#", //
        "#.....#", //
        "#######", //
    });
    Ships world;
    world.m_maps = {ship.get()};
    world.Build();
    Graph& graph = ship->GetGraph();
    auto node = [&](int32_t x, int32_t y) -> GraphNode& { return *graph.GetNode({x, y}); };

    const PathEdge* diagonal = FindEdge(node(3, 1), node(4, 2));
    ASSERT_NE(diagonal, nullptr);
    EXPECT_EQ(diagonal->m_type, GraphEdge::kFly);
    EXPECT_EQ(diagonal->m_flags, GraphEdge::kFlyFlag);
    // A floor beside the corner leaves it open; the wall at (2, 3) closes it.
    EXPECT_NE(FindEdge(node(1, 2), node(2, 1)), nullptr);
    EXPECT_EQ(FindEdge(node(1, 4), node(2, 3)), nullptr) << "into a wall";
    EXPECT_EQ(FindEdge(node(1, 3), node(2, 2)), nullptr) << "past the wall's corner";
}

TEST(TileGraphBuilder, SlopesNoFlyZonesAndOutside)
{
    std::unique_ptr<TileMap> ship = MakeShip({
        "..........", //
        ".########.", //
        ".#......#.", //
        ".#.....##.", //
        ".#..../#..", //
        ".########.", //
    });
    ShapeObject zone(ShapeObject::kRectangle);
    zone.m_name = "NoFlyZone";
    zone.m_physics.SetPosition({2 * 120.0f, 2 * 60.0f});
    zone.m_size = {240.0f, 60.0f};
    Ships world;
    world.m_maps = {ship.get()};
    world.Build({}, {&zone});
    Graph& graph = ship->GetGraph();
    auto node = [&](int32_t x, int32_t y) -> GraphNode& { return *graph.GetNode({x, y}); };

    // Slopes on solid ground are floors too.
    EXPECT_EQ(node(6, 4).m_kind, NodeKind::kSlopeRight | NodeKind::kFloor);
    // The wall up and right of the slope continues it (nothing solid above it); the wall
    // right of that has no slope at its foot.
    EXPECT_EQ(node(7, 3).m_kind, NodeKind::kSlopeRight | NodeKind::kFloor);
    EXPECT_EQ(node(8, 3).m_kind, NodeKind::kSolid);
    EXPECT_EQ(node(7, 2).m_kind, NodeKind::kFloor);
    EXPECT_NE(FindEdge(node(5, 4), node(6, 4)), nullptr);
    EXPECT_NE(FindEdge(node(6, 4), node(7, 3)), nullptr);

    EXPECT_EQ(node(2, 2).m_kind, NodeKind::kNoFlyAir);
    EXPECT_EQ(node(3, 2).m_kind, NodeKind::kNoFlyAir);
    EXPECT_EQ(node(4, 2).m_kind, NodeKind::kAir);

    // The open border is outside: no node kind, and the words carry the outside bit.
    EXPECT_EQ(node(0, 0).m_kind, 0u);
    EXPECT_EQ(node(9, 4).m_kind, 0u);
    EXPECT_NE(ship->GetCurrentLayer().GetCell(8, 4) & TileWord::kOutside, 0u);
    EXPECT_EQ(ship->GetCurrentLayer().GetCell(3, 3) & TileWord::kOutside, 0u);
    // Nothing inside is revealed, so the floor stays hidden.
    EXPECT_NE(node(3, 4).m_dynamicFlags & NodeFlag::kHidden, 0);
}

TEST(TileGraphBuilder, LadderMakesAFloorAtItsTopAndClimbEdgesBothWays)
{
    std::unique_ptr<TileMap> ship = MakeShip(kLedgeShip);
    ship->m_id = 7;
    Ladder ladder;
    ladder.m_tileMap = 7;
    ladder.m_height = 3;
    ladder.m_physics.SetPosition({7 * 120.0f + 60.0f, 6 * 60.0f}); // bottom centre of (7, 5), up to (7, 2)
    Ships world;
    world.m_maps = {ship.get()};
    world.Build({&ladder});
    Graph& graph = ship->GetGraph();
    auto node = [&](int32_t x, int32_t y) -> GraphNode& { return *graph.GetNode({x, y}); };

    EXPECT_EQ(node(7, 2).m_kind, NodeKind::kFloor);
    EXPECT_EQ(node(7, 2).m_ladder, 1);
    EXPECT_EQ(node(7, 5).m_ladder, 1);
    EXPECT_NE(ship->GetCurrentLayer().GetCell(7, 3) & TileWord::kSolid, 0u);
    // Walls and air beside the shaft: no exit from it.
    EXPECT_NE(node(7, 3).m_dynamicFlags2 & NodeFlag::kShaftWithoutExit, 0);
    const PathEdge* down = FindEdge(node(7, 2), node(7, 5));
    const PathEdge* up = FindEdge(node(7, 5), node(7, 2));
    ASSERT_NE(down, nullptr);
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(down->m_type, GraphEdge::kClimb);
    EXPECT_EQ(up->m_flags, GraphEdge::kClimbFlag);
}

// A saved ladder may claim any height: the build walks only the rows of its own ship,
// and the ship ends up as under a ladder that reaches just past its top.
TEST(TileGraphBuilder, ALadderTallerThanItsShipBuildsAsOneToTheShipsTop)
{
    auto build = [](uint32_t height) {
        std::unique_ptr<TileMap> ship = MakeShip(kLedgeShip);
        ship->m_id = 7;
        Ladder ladder;
        ladder.m_tileMap = 7;
        ladder.m_height = height;
        ladder.m_physics.SetPosition({7 * 120.0f + 60.0f, 6 * 60.0f});
        Ships world;
        world.m_maps = {ship.get()};
        world.Build({&ladder});
        return ship;
    };
    const std::unique_ptr<TileMap> tall = build(uint32_t(1) << 24);
    const std::unique_ptr<TileMap> justPast = build(6);
    for (int32_t y = 0; y < 7; ++y) {
        const GraphNode& a = *tall->GetGraph().GetNode({7, y});
        const GraphNode& b = *justPast->GetGraph().GetNode({7, y});
        EXPECT_EQ(a.m_kind, b.m_kind) << y;
        EXPECT_EQ(a.m_ladder, b.m_ladder) << y;
        EXPECT_EQ(a.m_dynamicFlags2, b.m_dynamicFlags2) << y;
        EXPECT_EQ(a.m_edges.size(), b.m_edges.size()) << y;
    }
    EXPECT_EQ(tall->GetCurrentLayer().m_cells, justPast->GetCurrentLayer().m_cells);
}

TEST(TileGraphBuilder, EdgesIntoAnotherShipCarryTheCrossMapFlag)
{
    std::unique_ptr<TileMap> left = MakeShip({"####", "#..o", "####"});
    std::unique_ptr<TileMap> right = MakeShip({"####", "o..#", "####"}, {4, 0});
    left->m_id = 1;
    right->m_id = 2;
    Ships world;
    world.m_maps = {left.get(), right.get()};
    world.Build();
    const PathEdge* across = FindEdge(*left->GetGraph().GetNode({3, 1}), *right->GetGraph().GetNode({0, 1}));
    ASSERT_NE(across, nullptr);
    EXPECT_EQ(across->m_type, GraphEdge::kWalk);
    EXPECT_EQ(across->m_flags, GraphEdge::kCrossMapFlag);
}

TEST(TileGraphBuilder, HoleTilesAreRevealedAndACorruptWordEndsTheBuild)
{
    std::unique_ptr<TileMap> ship = MakeShip({
        "#####", //
        "#.o.#", //
        "#####", //
    });
    ship->GetCurrentLayer().m_cells[2 * 5 + 3] = kTileWordOutside;
    Ships world;
    world.m_maps = {ship.get()};
    world.Build();
    EXPECT_NE(ship->GetCurrentLayer().GetCell(2, 1) & TileWord::kRevealed, 0u);
    EXPECT_EQ(ship->GetGraph().GetNode({1, 1})->m_kind, NodeKind::kFloor);
    EXPECT_EQ(ship->GetGraph().GetNode({3, 2})->m_kind, 0u);
    EXPECT_EQ(ship->GetGraph().GetNode({4, 2})->m_kind, 0u);
    // The bottom row stands on the layer's edge.
    EXPECT_EQ(ship->GetGraph().GetNode({2, 2})->m_kind, NodeKind::kSolid | NodeKind::kFloor);
}

} // namespace
} // namespace zov
