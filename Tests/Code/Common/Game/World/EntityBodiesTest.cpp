/*
 * Checks how hulls and outlines become Box2D fixtures, and how a tile map becomes the grid of
 * cells that tells the hull from the outside. The fixture tests give points to a body and read the
 * vertex counts back from its fixture list. The outline tests draw maps as rows of characters,
 * build the grid and turn its cells back into characters to compare. Outlines are given in world
 * units while Box2D vertices are in metres, 120 units to one.
 */
#include "EntityBodies.h"
#include "TileMap.h"
#include "TileMapLayer.h"
#include "Tileset.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace zov {
namespace {

std::vector<int32_t> PolygonSizes(const b2Body& body)
{
    std::vector<int32_t> sizes;
    for (const b2Fixture* f = body.GetFixtureList(); f != nullptr; f = f->GetNext()) {
        if (f->GetType() == b2Shape::e_polygon) {
            sizes.insert(sizes.begin(), static_cast<const b2PolygonShape*>(f->GetShape())->m_count);
        }
    }
    return sizes; // creation order (Box2D prepends)
}

class EntityBodiesTest : public ::testing::Test
{
protected:
    b2Body& NewBody(b2BodyType type = b2_dynamicBody)
    {
        b2BodyDef def;
        def.type = type;
        return *m_world.CreateBody(&def);
    }

    // The bodies and their fixtures belong to this world and go with it, so a reference from
    // NewBody holds until the test ends.
    b2World m_world{b2Vec2(0.0f, 0.0f)};
    b2FixtureDef m_def;
};

TEST_F(EntityBodiesTest, HullsSplitIntoPiecesOfAtMostEightPointsSharingATriangle)
{
    struct Case
    {
        int32_t points;
        std::vector<int32_t> sizes;
    };
    // A further piece repeats three points of the hull, which form the shared triangle: 9 points
    // give 8 + 4 = 9 + 3, and 16 points give 8 + 8 + 6 = 16 + 2 * 3.
    for (const Case& c : {Case{6, {6}}, Case{8, {8}}, Case{9, {8, 4}}, Case{10, {8, 5}}, Case{16, {8, 8, 6}}}) {
        std::vector<b2Vec2> hull;
        // The points run round the unit circle by growing angle, so the hull is convex and no
        // three of them are in line.
        for (int32_t i = 0; i < c.points; ++i) {
            const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(c.points);
            hull.emplace_back(std::cos(a), std::sin(a));
        }
        // A new body per case keeps the pieces of earlier cases out of the counts.
        b2Body& body = NewBody();
        m_def.density = 1.0f;
        EXPECT_EQ(AddHullPolygons(body, hull, m_def), static_cast<int32_t>(c.sizes.size())) << c.points;
        EXPECT_EQ(PolygonSizes(body), c.sizes) << c.points;
        EXPECT_GT(body.GetMass(), 0.0f);
    }
}

TEST_F(EntityBodiesTest, DegenerateHullsMakeNoFixture)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<std::vector<b2Vec2>> hulls = {
        {},
        {{0, 0}, {1, 0}},
        {{0, 0}, {1, 0}, {2, 0}, {3, 0}},                // collinear
        {{0, 0}, {0.001f, 0}, {0, 0.001f}},              // welded by Box2D
        {{0, 0}, {1, 0}, {0, 0}, {1, 0}},                // repeated points
        {{0, 0}, {1, 0}, {1, nan}, {0, 1}},              // not finite
        {{0, 0}, {1, 0}, {2, 0.0000001f}, {0.5f, 0.0f}}, // a sliver
    };
    for (size_t i = 0; i < hulls.size(); ++i) {
        b2Body& body = NewBody();
        m_def.density = 1.0f;
        EXPECT_EQ(AddHullPolygons(body, hulls[i], m_def), 0) << i;
        EXPECT_EQ(body.GetFixtureList(), nullptr) << i;
    }
}

// Repeated points are dropped before the length is judged. A polyline that ends on its first point
// becomes a loop and needs three different points, while an open chain needs two.
TEST_F(EntityBodiesTest, ChainsDropRepeatedPointsAndSkipWhatIsTooShort)
{
    b2Body& body = NewBody(b2_staticBody);
    // The first and the fourth make chains. A step of 0.1 units is under a thousandth of a metre,
    // too short to keep as an edge, and the infinite point costs the last polyline its whole
    // chain.
    const std::vector<OutlinePolyline> polylines = {
        {{0, 0}, {120, 0}, {120, 0}, {120, 60}, {0, 0}}, // loop with a repeated point: 3 vertices
        {{0, 0}, {0, 0}, {0.1f, 0}},                     // collapses to one point
        {{0, 0}, {120, 0}, {0, 0}},                      // a loop of two points
        {{0, 0}, {0, 60}},                               // a chain of two
        {{0, 0}, {std::numeric_limits<float>::infinity(), 0}, {5, 5}},
    };
    EXPECT_EQ(AddOutlineChains(body, polylines, fpVector2(240, 0), m_def), 2);
    std::vector<int32_t> counts;
    for (const b2Fixture* f = body.GetFixtureList(); f != nullptr; f = f->GetNext()) {
        ASSERT_EQ(f->GetType(), b2Shape::e_chain);
        counts.insert(counts.begin(), static_cast<const b2ChainShape*>(f->GetShape())->m_count);
    }
    // A loop repeats its first vertex at the end.
    EXPECT_EQ(counts, (std::vector<int32_t>{4, 2}));
    // The list runs newest first, so the loop, made before the open chain, is the second entry.
    // Its first vertex has x = (0 + 240) / 120 = 2.
    const auto* loop = static_cast<const b2ChainShape*>(body.GetFixtureList()->GetNext()->GetShape());
    EXPECT_FLOAT_EQ(loop->m_vertices[0].x, 2.0f);
}

// Tiles: 0 empty, 1 wall, 2 open space (special "ladder"), 3 ramp.
std::shared_ptr<Tileset> OutlineTileset()
{
    pugi::xml_document document;
    document.load_string(R"(<Tileset><Tiles>
        <Tile Name="wall" Solid="true"/><Tile Name="space" Special="ladder"/><Tile Name="ramp" Solid="true"/>
    </Tiles></Tileset>)");
    auto tileset = std::make_shared<Tileset>();
    tileset->Read(document.document_element(), "Tilesets/outline.xml");
    return tileset;
}

// One character per tile: '.' empty, '#' wall, ' ' open space, '/' a wall sloped as the
// lower-right triangle (shape 7, open up-left), '\\' the lower-left one (shape 5).
std::unique_ptr<TileMap> MapOf(const std::vector<std::string>& rows)
{
    // Needs at least one row, and rows of equal length: the width comes from the first row, while
    // the cell index below uses the length of the row it is in.
    auto layer = TileMapLayer::Create();
    layer->m_tileset = OutlineTileset();
    layer->Resize(static_cast<int32_t>(rows[0].size()), static_cast<int32_t>(rows.size()));
    for (size_t y = 0; y < rows.size(); ++y) {
        for (size_t x = 0; x < rows[y].size(); ++x) {
            uint32_t word = 0;
            switch (rows[y][x]) {
            case '#':
                word = 1 | TileWord::kSolid;
                break;
            case ' ':
                word = 2;
                break;
            case '/':
                // The low bits name the tile, and the top three bits hold the shape of the slope.
                word = 3 | TileWord::kSolid | (7u << 29);
                break;
            case '\\':
                word = 3 | TileWord::kSolid | (5u << 29);
                break;
            default:
                break;
            }
            layer->m_cells[x + y * rows[y].size()] = word;
        }
    }
    auto map = std::make_unique<TileMap>();
    map->m_layers = {layer};
    map->m_currentLayer = 0;
    return map;
}

// Draws the grid for comparison: '.' for 0, '#' for a full cell (1) and 'o' for outside (2).
// Another value is taken as a sloped cell with its shape in the high byte, so 5 << 8 prints as
// '5'.
std::vector<std::string> CellsOf(const TileOutlineGrid& grid)
{
    std::vector<std::string> rows;
    for (int32_t y = 0; y < grid.m_height; ++y) {
        std::string row;
        for (int32_t x = 0; x < grid.m_width; ++x) {
            const uint16_t v = grid.m_cells[static_cast<size_t>(x + y * grid.m_width)];
            row += v == 0 ? '.' : v == 2 ? 'o' : v == 1 ? '#' : static_cast<char>('0' + (v >> 8));
        }
        rows.push_back(row);
    }
    return rows;
}

// Open space and empty tiles connected to the border get the outside value 2. The same tiles
// closed in by walls become 0, a room, so the spaces inside the second map come back as '.'.
TEST(EntityBodiesOutline, OpenSpaceReachedFromTheBorderIsOutsideAndOutwardSlopesFill)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> tiles;
        std::vector<std::string> cells;
    };
    const Case cases[] = {
        {"a room in space",
         {"     ", " ### ", " #.# ", " ### ", "     "},
         {"ooooo", "o###o", "o#.#o", "o###o", "ooooo"}},
        {"space sealed inside the hull is a room", {"#####", "#   #", "#####"}, {"#####", "#...#", "#####"}},
        {"empty tiles count as space too", {".....", ".###.", "....."}, {"ooooo", "o###o", "ooooo"}},
        {"a slope open to space becomes full, one open to a room stays",
         {"     ", " /## ", " #.\\ ", " ### "},
         {"ooooo", "o###o", "o#.5o", "o###o"}},
    };
    for (const Case& c : cases) {
        const auto map = MapOf(c.tiles);
        TileOutlineGrid grid;
        ASSERT_TRUE(BuildTileMapOutlineGrid(*map, grid)) << c.what;
        EXPECT_EQ(CellsOf(grid), c.cells) << c.what;
        EXPECT_EQ(grid.m_outsideValue, 2);
        EXPECT_EQ(grid.m_cellWidth, 120.0f);
        EXPECT_EQ(grid.m_cellHeight, 60.0f);
    }
}

// There are two ways to have nothing to outline here: no layer at all, and a layer without a
// tileset. Both are refused and leave the grid without cells.
TEST(EntityBodiesOutline, MapWithoutCellsHasNoGrid)
{
    TileMap map;
    TileOutlineGrid grid;
    EXPECT_FALSE(BuildTileMapOutlineGrid(map, grid));
    map.m_layers = {TileMapLayer::Create()};
    map.m_currentLayer = 0;
    map.m_layers[0]->Resize(3, 3); // no tileset: no cells
    EXPECT_FALSE(BuildTileMapOutlineGrid(map, grid));
    EXPECT_TRUE(grid.m_cells.empty());
}

} // namespace
} // namespace zov
