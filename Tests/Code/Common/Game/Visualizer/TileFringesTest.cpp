/*
 * Builds small tile maps from rows of characters and checks which edge pieces a cell gets, and
 * where. PlacementsAt turns rows into a layer and collects the pieces of one cell;
 * ExpectPlacements compares them in order, so the order of the pieces is part of what is tested.
 * The expected positions follow from cells 120 wide and 60 high: cell (1, 1) spans x 120 to 240
 * and y 60 to 120. The last tests cover the choice of a variant and the corners of the drawn quad.
 */
#include "TileFringes.h"

#include "PhysicalTexture.h"
#include "Texture.h"
#include "TextureSampling.h"
#include "TileMapLayer.h"
#include "TileWordGrid.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace zov {
namespace {

using test::MakeTileWordLayer;
using L = FringeSet;

constexpr float kThird = 0.33333334f;
constexpr float kTwoThirds = 0.6666667f;

std::vector<FringePlacement> PlacementsAt(const std::vector<std::string>& rows, int32_t column, int32_t row)
{
    const auto layer = MakeTileWordLayer(rows);
    // Four is the most a cell can need here, one piece per side; the isolated cell below fills the
    // whole buffer.
    FringePlacement out[4];
    const int32_t count = ComputeFringePlacements(*layer, column, row, out);
    return {out, out + count};
}

void ExpectPlacements(const std::vector<FringePlacement>& actual, const std::vector<FringePlacement>& expected)
{
    // A fatal assertion leaves this helper, so the loop cannot index past the shorter list. The
    // calling test itself goes on.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t k = 0; k < actual.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(actual[k].list, expected[k].list);
        EXPECT_FLOAT_EQ(actual[k].anchor.x, expected[k].anchor.x);
        EXPECT_FLOAT_EQ(actual[k].anchor.y, expected[k].anchor.y);
        EXPECT_FLOAT_EQ(actual[k].position.x, expected[k].position.x);
        EXPECT_FLOAT_EQ(actual[k].position.y, expected[k].position.y);
        EXPECT_FLOAT_EQ(actual[k].scale.x, expected[k].scale.x);
        EXPECT_FLOAT_EQ(actual[k].scale.y, expected[k].scale.y);
    }
}

// The order is floor, ceiling, left wall, right wall. The right wall is the left piece mirrored by
// a scale of -1 in x.
TEST(TileFringes, IsolatedSolidCellGetsFourDoubleEnds)
{
    ExpectPlacements(PlacementsAt({"...", ".#.", "..."}, 1, 1),
                     {{L::kFloorDoubleEnd, {0.5f, kThird}, {180, 60}, {1, 1}},
                      {L::kCeilingDoubleEnd, {0.5f, kTwoThirds}, {180, 120}, {1, 1}},
                      {L::kWallDoubleEnd, {kThird, 0.5f}, {120, 90}, {1, 1}},
                      {L::kWallDoubleEnd, {kThird, 0.5f}, {240, 90}, {-1, 1}}});
}

TEST(TileFringes, FloorRunIsMirroredAtItsRightEndOnly)
{
    // The ground row is wider than the run, so the floor pieces depend on the neighbours in row 1
    // alone.
    const std::vector<std::string> rows = {"......", ".####.", "######"};
    struct Case
    {
        int32_t column;
        L::List list;
        float scaleX;
    };
    const Case cases[] = {{1, L::kFloorEnd, 1.0f}, {2, L::kFloor, 1.0f}, {3, L::kFloor, 1.0f}, {4, L::kFloorEnd, -1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        const auto pieces = PlacementsAt(rows, c.column, 1);
        ASSERT_FALSE(pieces.empty());
        // The floor piece comes first; the end cells at columns 1 and 4 also have an open side.
        EXPECT_EQ(pieces[0].list, c.list);
        EXPECT_FLOAT_EQ(pieces[0].scale.x, c.scaleX);
        EXPECT_FLOAT_EQ(pieces[0].position.y, 60.0f);
    }
}

TEST(TileFringes, CellsWithoutOpenSidesOrNotSolidGetNothing)
{
    // In turn: a solid cell with all neighbours solid, an empty cell, and a cell that is itself
    // outside the ship.
    EXPECT_TRUE(PlacementsAt({"###", "###", "###"}, 1, 1).empty());
    EXPECT_TRUE(PlacementsAt({"...", "...", "..."}, 1, 1).empty());
    EXPECT_TRUE(PlacementsAt({"...", ".o.", "..."}, 1, 1).empty());
    // Cells outside the ship count as filled: no edge towards them.
    EXPECT_TRUE(PlacementsAt({"ooo", "o#o", "ooo"}, 1, 1).empty());
    // The grid's edge is not open space.
    EXPECT_TRUE(PlacementsAt({"#"}, 0, 0).empty());
}

TEST(TileFringes, SlopesPickTheirPieceByForm)
{
    // The digits opening each name are the binary form of the slope character in the rows: 7 is
    // 111, 5 is 101, 3 is 011 and 1 is 001. Slope pieces sit at the cell's middle (180, 90), not
    // on an edge.
    struct Case
    {
        const char* name;
        std::vector<std::string> rows;
        std::vector<FringePlacement> pieces;
    };
    const Case cases[] = {
        // A rising floor on solid ground, ground to its left only; its open right side
        // gets a wall that ends below.
        {"111 on ground",
         {"...", ".7.", "###"},
         {{L::kFloorSlopeEndTop, {0.5f, kThird}, {180, 90}, {1, 1}},
          {L::kWallDoubleEnd, {kThird, 0.5f}, {240, 90}, {-1, 1}}}},
        {"111 open below", {"...", ".7.", "..."},
         {{L::kEdgeDoubleEnd, {0.5f, 0.5f}, {180, 90}, {1, -1}}, {L::kWallDoubleEnd, {kThird, 0.5f}, {240, 90}, {-1, 1}}}},
        {"001 open above", {"...", ".1.", "###"},
         {{L::kEdgeDoubleEnd, {0.5f, 0.5f}, {180, 90}, {-1, 1}}, {L::kWallDoubleEnd, {kThird, 0.5f}, {120, 90}, {1, 1}}}},
        {"101 under a ceiling", {"###", ".5.", "..."},
         {{L::kCeilingSlopeEndBottom, {0.5f, kTwoThirds}, {180, 90}, {-1, 1}},
          {L::kWallDoubleEnd, {kThird, 0.5f}, {240, 90}, {-1, 1}}}},
        {"011 on ground", {"...", ".3.", "###"},
         {{L::kFloorSlopeEndTop, {0.5f, kThird}, {180, 90}, {-1, 1}},
          {L::kWallDoubleEnd, {kThird, 0.5f}, {120, 90}, {1, 1}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectPlacements(PlacementsAt(c.rows, 1, 1), c.pieces);
    }
}

TEST(TileFringes, WallsRunOnAlongAColumn)
{
    const std::vector<std::string> rows = {"....", ".#..", ".#..", ".#..", "...."};
    const L::List expected[] = {L::kWallEndTop, L::kWall, L::kWallEndBottom};
    for (int32_t row = 1; row <= 3; ++row) {
        SCOPED_TRACE(row);
        const auto pieces = PlacementsAt(rows, 1, row);
        // With fewer than two pieces the unsigned size() - 2 below would wrap around.
        ASSERT_GE(pieces.size(), 2u);
        // The two walls are the last two pieces. Counting from the back skips the ceiling or floor
        // piece that the end cells have before them.
        EXPECT_EQ(pieces[pieces.size() - 2].list, expected[row - 1]);
        EXPECT_EQ(pieces.back().list, expected[row - 1]);
    }
}

TEST(TileFringes, VariantIsStablePerCellAndVariesAcrossCells)
{
    std::set<size_t> seen;
    // Negative cells are included because a negative remainder, stored as size_t, would become
    // huge and fail the range check.
    for (int32_t row = -4; row < 4; ++row) {
        for (int32_t column = -4; column < 4; ++column) {
            const size_t variant = PickFringeVariant(column, row, 3);
            EXPECT_LT(variant, 3u);
            EXPECT_EQ(variant, PickFringeVariant(column, row, 3));
            seen.insert(variant);
        }
    }
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(PickFringeVariant(7, 9, 1), 0u);
}

TEST(TileFringes, NegativeScalesTurnThePieceAboutItsAnchor)
{
    auto image = std::make_shared<PhysicalTexture>("piece", fpVector2(64, 32), iVector2(64, 32),
                                                   fpVector2(1.0f / 64, 1.0f / 32), 4, TextureSampling{});
    const Texture piece(image, fpRect(0, 0, 30, 20), {});
    const FringeQuad upright = MakeFringeQuad(piece, {L::kWall, {0.5f, 0.5f}, {100, 50}, {1, 1}}, {10, 20});
    const FringeQuad turned = MakeFringeQuad(piece, {L::kWall, {0.5f, 0.5f}, {100, 50}, {-1, -1}}, {10, 20});
    // Turned by 180 degrees about (110, 70): each corner lands opposite, same texels.
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_FLOAT_EQ(turned.position[k].x, 220.0f - upright.position[k].x);
        EXPECT_FLOAT_EQ(turned.position[k].y, 140.0f - upright.position[k].y);
        EXPECT_FLOAT_EQ(turned.uv[k].x, upright.uv[k].x);
        EXPECT_FLOAT_EQ(turned.uv[k].y, upright.uv[k].y);
    }
    // The anchor lands at (100 + 10, 50 + 20) = (110, 70). Half of the 30 x 20 region away, corner
    // 0 is at (95, 60).
    EXPECT_FLOAT_EQ(upright.position[0].x, 95.0f);
    EXPECT_FLOAT_EQ(upright.position[0].y, 60.0f);
    // Texture coordinates are fractions of the whole 64 x 32 image, not of the region.
    EXPECT_FLOAT_EQ(upright.uv[3].x, 30.0f / 64);
    EXPECT_FLOAT_EQ(upright.uv[3].y, 20.0f / 32);
}

} // namespace
} // namespace zov
