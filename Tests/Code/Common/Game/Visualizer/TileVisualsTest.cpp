/*
 * Meshes small tile maps and checks the resulting spans, each of which holds the quads drawn with
 * one texture. The fixture's Build first fills the visual from the map and then meshes its spans
 * with the given ladders, so a test edits the map's cells, rooms or layers before calling it. The
 * tests cover merging of solid tiles, the corner order and packed bits of a quad, light layers,
 * repeated meshing, shared texture lists and ladders. A final test sorts spans for drawing without
 * any map.
 */
#include "TileVisuals.h"

#include "Graph.h"
#include "Ladder.h"
#include "PhysicalTexture.h"
#include "RoomInfo.h"
#include "TileArtBundle.h"
#include "TileGraphBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zov {
namespace {

using test::TileArt_Missing;
using test::TileArt_Solid;
using test::TileArt_Wall;

// The image a span draws, by the file name it was loaded from ("Tiles/art/<name>").
std::string ImageOf(const TextureSpan& span)
{
    const std::string& name = span.texture.texture->GetName();
    // A name without a slash comes back whole: rfind then gives npos, and adding 1 wraps it to 0.
    return name.substr(name.rfind('/') + 1);
}

// Sums over all spans, so the result does not depend on how the quads are divided among images.
size_t CountQuads(const TileLayerVisual& layer)
{
    size_t count = 0;
    for (const TextureSpan& span : layer.spans) {
        count += span.quads.size();
    }
    return count;
}

// Googletest makes a new fixture for each test, but the cache and the visual live on between Build
// calls inside one test. The tests that loop over cases therefore reset both by hand.
class TileMapVisuals : public ::testing::Test
{
protected:
    void SetUp() override { m_art.Mount(); }

    // Visual id 2, meshed with the given ladders.
    TileMapVisual& Build(TileMap& map, const std::vector<const Ladder*>& ladders = {})
    {
        // This step has to come first, since the meshing below works on the layers it sets up.
        BuildTileMapVisual(m_visual, map, 2, m_cache, &m_art.GetAssets(), nullptr);
        RebuildTileMapSpans(m_visual, ladders);
        // The reference is to the fixture's own member, so another Build changes what an earlier
        // caller still holds.
        return m_visual;
    }

    test::TileArtBundle m_art{"TileMapVisuals"};
    // Keyed by tileset path. The entries can expire, so they do not keep a texture list alive on
    // their own; a visual that uses the list does.
    TileCoordinateCache m_cache;
    TileMapVisual m_visual;
};

TEST_F(TileMapVisuals, SolidRunsBecomeOneQuadPerChunk)
{
    // In the rows, 1 is the solid tile, 2 the wall and 3 the tile whose image is missing. The
    // count is for the whole layer, over all its spans.
    struct Case
    {
        const char* name;
        std::vector<std::string> rows;
        size_t quads;
    };
    const Case cases[] = {
        {"four in a row of one chunk", {"1111"}, 1},
        {"five down a column of one band", {"1", "1", "1", "1", "1"}, 1},
        {"a whole 4 x 6 chunk", {"1111", "1111", "1111", "1111", "1111", "1111"}, 1},
        // Chunks are 4 columns wide: a run crossing a chunk edge is one quad per chunk.
        {"five in a row over two chunks", {"11111"}, 2},
        {"rows of unequal width stay apart", {"1111", "111."}, 2},
        {"a wall is never merged", {"2222"}, 4},
        {"a missing image breaks the run", {"1131"}, 2},
        {"a tile index the tileset lacks is empty and breaks it too", {"1X11"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both are reset so that a case neither reuses a cached list nor keeps spans whose owner
        // is the previous case's map, which is destroyed by now.
        m_cache.clear();
        m_visual = TileMapVisual();
        std::unique_ptr<TileMap> map = test::MakeArtMap(test::TileArtTileset(), c.rows);
        const TileMapVisual& visual = Build(*map);
        EXPECT_EQ(CountQuads(visual.layers[0]), c.quads);
    }
}

TEST_F(TileMapVisuals, MergedQuadsCoverTheirRunAndCarryTheSolidBit)
{
    std::unique_ptr<TileMap> map = test::MakeArtMap(test::TileArtTileset(), {"111", "111"});
    // A flipped solid tile still merges: only the index counts.
    map->m_layers[0]->m_cells[1] = map->m_layers[0]->m_tileset->ComposeTileWord(TileArt_Solid, true, true);
    map->m_layers[0]->m_offset = fpVector2(1000.0f, 500.0f);
    const TileLayerVisual& layer = Build(*map).layers[0];
    // One span with one quad is asserted first, because the lines below index both.
    ASSERT_EQ(layer.spans.size(), 1u);
    ASSERT_EQ(layer.spans[0].quads.size(), 1u);
    const TileQuad& quad = layer.spans[0].quads[0];
    EXPECT_EQ(quad.vertices[0].x, 1000.0f);
    EXPECT_EQ(quad.vertices[0].y, 500.0f);
    // Vertex 3 is the corner opposite vertex 0: three columns of 120 give 1000 + 360, and two rows
    // of 60 give 500 + 120.
    EXPECT_EQ(quad.vertices[3].x, 1360.0f);
    EXPECT_EQ(quad.vertices[3].y, 620.0f);
    // Bit 16 marks the solid tile, and the low bits hold the visual id 2 that Build passes in.
    EXPECT_EQ(quad.vertices[0].extra, (1u << 16) | 2u);
    EXPECT_EQ(layer.spans[0].owner, map.get());
    EXPECT_FALSE(layer.spans[0].ladder);
}

// Walls are used because they do not merge, so quad i belongs to cell i.
TEST_F(TileMapVisuals, FlipBitsSwapTheTextureCorners)
{
    std::unique_ptr<TileMap> map = test::MakeArtMap(test::TileArtTileset(), {"2222"});
    const Tileset& tileset = *map->m_layers[0]->m_tileset;
    std::vector<uint32_t>& cells = map->m_layers[0]->m_cells;
    // The first flag mirrors left and right, the second top and bottom.
    cells[1] = tileset.ComposeTileWord(TileArt_Wall, true, false);
    cells[2] = tileset.ComposeTileWord(TileArt_Wall, false, true);
    const TileLayerVisual& layer = Build(*map).layers[0];
    ASSERT_EQ(layer.spans.size(), 1u);
    const std::vector<TileQuad>& quads = layer.spans[0].quads;
    ASSERT_EQ(quads.size(), 4u);
    // Unflipped: left 0, right 1 of the whole image; top 0, bottom 1.
    EXPECT_EQ(quads[0].vertices[0].u, 0.0f);
    // Vertex 0 is top left, 1 bottom left and 2 top right. Comparing 0 with 2 thus shows a change
    // in u, and comparing 0 with 1 a change in v.
    EXPECT_EQ(quads[0].vertices[2].u, 1.0f);
    EXPECT_EQ(quads[1].vertices[0].u, 1.0f);
    EXPECT_EQ(quads[1].vertices[2].u, 0.0f);
    EXPECT_EQ(quads[1].vertices[0].v, 0.0f);
    EXPECT_EQ(quads[2].vertices[0].v, 1.0f);
    EXPECT_EQ(quads[2].vertices[1].v, 0.0f);
    EXPECT_EQ(quads[2].vertices[0].u, 0.0f);
}

// Tile words come from patches and saves: a room the map does not have reads as no
// environment instead of indexing past the room table.
TEST_F(TileMapVisuals, EnvironmentComesFromTheRoomAndAnUnknownRoomHasNone)
{
    std::unique_ptr<TileMap> map = test::MakeArtMap(test::TileArtTileset(), {"2222"});
    // Two rooms make index 1 valid and leave 31, used below, past the end of the table.
    map->m_rooms.resize(2);
    map->m_rooms[1].m_environmentIndex = 5;
    std::vector<uint32_t>& cells = map->m_layers[0]->m_cells;
    // The room number is or-ed into the word, which relies on the room bits still being zero after
    // the map was made.
    cells[1] |= 1u << TileWord::kRoomShift;
    cells[2] |= 31u << TileWord::kRoomShift;
    const std::vector<TileQuad>& quads = Build(*map).layers[0].spans.at(0).quads;
    ASSERT_EQ(quads.size(), 4u);
    // The environment is the top byte of extra. Cell 0 stays in room 0, whose environment was not
    // set, and cell 2 names the unknown room.
    EXPECT_EQ(quads[0].vertices[0].extra >> 24, 0u);
    EXPECT_EQ(quads[1].vertices[0].extra >> 24, 5u);
    EXPECT_EQ(quads[2].vertices[0].extra >> 24, 0u);
}

TEST_F(TileMapVisuals, ALightLayerGetsNoSpans)
{
    std::unique_ptr<TileMap> map = test::MakeArtMap(test::TileArtTileset(), {"1111"});
    // This flag alone makes the difference: the same row on an ordinary layer meshes to one quad.
    map->m_layers[0]->m_flag = true;
    const TileLayerVisual& layer = Build(*map).layers[0];
    EXPECT_TRUE(layer.lightLayer);
    EXPECT_TRUE(layer.spans.empty());
    // A light layer has no tree at all, so code that queries one must check for null first.
    EXPECT_EQ(layer.spanTree, nullptr);
}

// Each tile-map event meshes the map again (after population, after a load): the spans
// are replaced, not added to.
TEST_F(TileMapVisuals, MeshingAgainLeavesOneSetOfSpans)
{
    std::unique_ptr<TileMap> map = test::MakeArtMap(test::TileArtTileset(), {"2222", "1111"});
    TileMapVisual& visual = Build(*map);
    // The count is copied now, because the rebuilds below replace the contents of this vector.
    const size_t spans = visual.layers[0].spans.size();
    ASSERT_GT(spans, 0u);
    RebuildTileMapSpans(visual, {});
    RebuildTileMapSpans(visual, {});
    EXPECT_EQ(visual.layers[0].spans.size(), spans);
    std::vector<const TextureSpan*> found;
    // The rectangle runs from -1e6 to 1e6 on both axes and so holds the whole map. A tree that
    // kept entries from an earlier meshing would return more than the current spans.
    visual.layers[0].spanTree->Query(fpRect(-1e6f, -1e6f, 2e6f, 2e6f), found);
    EXPECT_EQ(found.size(), spans);
}

TEST_F(TileMapVisuals, LayersOfOneTilesetShareTheirTextureList)
{
    std::unique_ptr<TileMap> map = test::MakeArtMap(test::TileArtTileset(), {"1"});
    // The second entry copies the first, so both layers name the same tileset, and the
    // current-layer flags below can differ by position alone.
    map->m_layers.push_back(map->m_layers[0]);
    TileMapVisual& visual = Build(*map);
    ASSERT_EQ(visual.layers.size(), 2u);
    EXPECT_EQ(visual.layers[0].tiles, visual.layers[1].tiles);
    EXPECT_TRUE(visual.layers[0].currentLayer);
    EXPECT_FALSE(visual.layers[1].currentLayer);
    EXPECT_EQ(visual.layers[0].tiles->solidIndex, TileArt_Solid);
    // The missing image leaves its slot empty.
    EXPECT_TRUE(visual.layers[0].tiles->tiles[TileArt_Missing].IsEmpty());
    // The visual still holds the list, which keeps the cached entry alive.
    EXPECT_FALSE(m_cache.at("Tilesets/art.xml").expired());
}

// A ladder of n tiles stands with its anchor on the bottom edge of row 5, column 2.
struct LadderCase
{
    const char* name;
    // Decides which middle images the tileset offers: a numbered pair that alternates, one that
    // repeats, or none, which leaves those rows without a piece.
    test::LadderMiddles middles;
    // In tiles. The platform lies in row 6 - height and the end piece one row above it: a height
    // of 4 gives rows 2 and 1.
    uint32_t height;
    // Rows with a floor node (the ladder crosses a deck there).
    std::vector<int32_t> floorRows;
    // Image and top row of each piece, in order.
    std::vector<std::pair<std::string, int32_t>> pieces;
};

TEST_F(TileMapVisuals, LadderPiecesStackFromTheBottom)
{
    // The alternation goes by distance from the bottom, not by middles drawn. In the deck case the
    // platform in row 3 stands where ladder_mid_02 would be, and row 2 still gets ladder_mid_01.
    const LadderCase cases[] = {
        {"middles alternate from the bottom",
         test::LadderMiddles::Numbered,
         5,
         {},
         {{"ladder_bottom", 5},
          {"ladder_mid_01", 4},
          {"ladder_mid_02", 3},
          {"ladder_mid_01", 2},
          {"ladder_platform", 1},
          {"ladder_end_01", 0}}},
        {"one tile: bottom and platform share the row",
         test::LadderMiddles::Numbered,
         1,
         {},
         {{"ladder_bottom", 5}, {"ladder_platform", 5}, {"ladder_end_01", 4}}},
        {"a single middle piece",
         test::LadderMiddles::Single,
         4,
         {},
         {{"ladder_bottom", 5}, {"ladder_mid", 4}, {"ladder_mid", 3}, {"ladder_platform", 2}, {"ladder_end_01", 1}}},
        {"no middle pieces", test::LadderMiddles::None, 4, {}, {{"ladder_bottom", 5}, {"ladder_platform", 2}, {"ladder_end_01", 1}}},
        {"a deck crossing the shaft shows the platform",
         test::LadderMiddles::Numbered,
         5,
         {2},
         {{"ladder_bottom", 5},
          {"ladder_mid_01", 4},
          {"ladder_platform", 3},
          {"ladder_mid_01", 2},
          {"ladder_platform", 1},
          {"ladder_end_01", 0}}},
    };
    for (const LadderCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_cache.clear();
        m_visual = TileMapVisual();
        // Eight rows of empty cells, so every span found later comes from a ladder. The 9 is the
        // map's id, which the ladder has to name.
        std::unique_ptr<TileMap> map =
            test::MakeArtMap(test::TileArtTileset(c.middles), std::vector<std::string>(8, "...."), 9);
        for (const int32_t row : c.floorRows) {
            // The node above a middle segment: its row is one above the segment's.
            map->GetNodeAt(iVector2(2, row))->m_kind = NodeKind::kFloor;
        }
        Ladder ladder;
        ladder.m_height = c.height;
        ladder.m_tileMap = 9;
        // x = 2 * 120 + 60 = 300 is the middle of column 2, and y = 6 * 60 = 360 is the bottom
        // edge of row 5.
        ladder.m_physics.SetPosition(fpVector2(2.0f * kTileWidth + 60.0f, 6.0f * kTileHeight));
        // Belongs to map 4, so it must add nothing; any piece of it would show up as an extra
        // entry in the list.
        Ladder elsewhere;
        elsewhere.m_height = 3;
        elsewhere.m_tileMap = 4;
        const TileLayerVisual& layer = Build(*map, {&ladder, &elsewhere}).layers[0];

        std::vector<std::pair<std::string, int32_t>> pieces;
        for (const TextureSpan& span : layer.spans) {
            EXPECT_TRUE(span.ladder);
            for (const TileQuad& quad : span.quads) {
                EXPECT_EQ(quad.vertices[0].x, 240.0f);
                EXPECT_EQ(quad.vertices[2].x, 360.0f);
                EXPECT_EQ(quad.vertices[1].y - quad.vertices[0].y, kTileHeight);
                // Just the visual id: a ladder quad carries neither the solid bit nor an
                // environment.
                EXPECT_EQ(quad.vertices[0].extra, 2u);
                // The top edge divided by the tile height gives the row back, for example 300 / 60
                // = 5.
                pieces.emplace_back(ImageOf(span), static_cast<int32_t>(quad.vertices[0].y / kTileHeight));
            }
        }
        EXPECT_EQ(pieces, c.pieces);
    }
}

TEST(TextureSpanOrder, FormattedImagesFirstThenOneImageTogether)
{
    auto plain = std::make_shared<PhysicalTexture>();
    auto other = std::make_shared<PhysicalTexture>();
    auto formatted = std::make_shared<PhysicalTexture>("$dynamic", fpVector2(4.0f, 4.0f), iVector2(4, 4),
                                                       fpVector2(0.25f, 0.25f), 4, TextureSampling(), 2);
    std::vector<TextureSpan> spans(5);
    spans[0].texture = Texture(plain);
    spans[1].texture = Texture(other);
    spans[2].texture = Texture(formatted);
    spans[3].texture = Texture(plain);
    spans[4].texture = Texture(other);
    std::vector<const TextureSpan*> order;
    // The pointers stay valid because the vector is not resized after this. In this starting order
    // the image changes four times.
    for (const TextureSpan& span : spans) {
        order.push_back(&span);
    }
    OrderSpansForDrawing(order);
    // The place of the formatted image is fixed, but which of the two others follows is left open.
    // That is why the changes are counted instead of comparing a full order.
    EXPECT_EQ(order[0], &spans[2]);
    // Three images, each drawn in one go: two changes of image along the order.
    int changes = 0;
    for (size_t i = 1; i < order.size(); ++i) {
        changes += order[i]->texture.texture != order[i - 1]->texture.texture ? 1 : 0;
    }
    EXPECT_EQ(changes, 2);
}

} // namespace
} // namespace zov
