/*
 * Checks two pieces of grid arithmetic on small layers built from strings: which soft black pieces
 * are laid round a hidden cell, and which cells a view touches. The piece tests hand the whole
 * layer and one cell to ComputeFogPieces and compare the tile kind and the corners with values
 * worked out by hand. The range test varies the view, the depth and the map position over one
 * shared layer. Cells are 120 wide and 60 high, which all the expected numbers rest on.
 */
#include "FogTiles.h"

#include "TileMapLayer.h"
#include "TileWordGrid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zov {
namespace {

using test::MakeTileWordLayer;

// Strings run from the top row down and characters from left to right, so "r" first in the second
// string is the left neighbour of the cell looked at. An empty piece list means the cell must get
// no fog.
struct FogCase
{
    const char* name;
    std::vector<std::string> rows; // the cell looked at is (1, 1)
    std::vector<FogPiece> pieces;  // relative to the origin below
};

// The origin is not zero on either axis, so a result that leaves out the offset, or adds it twice,
// does not match.
constexpr float kOx = 1000.0f;
constexpr float kOy = -60.0f;

// Turns layer coordinates into expected output: At(90, 30) is (1090, -30).
fpVector2 At(float x, float y)
{
    return {x + kOx, y + kOy};
}

TEST(FogTiles, PiecesOfAHiddenCellFollowItsRevealedNeighbours)
{
    // Cell (1, 1) spans 120 to 240 across and 60 to 120 down. A full piece overhangs it by 30 on
    // each side, giving 90..270 by 30..150. A half piece draws back 30 inside the cell on the
    // revealed side: 150..270 with the left open, 90..210 with the right open. Diagonals need a
    // solid cell, a revealed corner and a slope beside it; the corner picks the mirroring, lower
    // right being the plain image.
    const FogCase cases[] = {
        {"isolated hidden cell", {"...", "...", "..."}, {{kBlackSoft, At(90, 30), At(270, 150)}}},
        {"visible cell", {"...", ".r.", "..."}, {}},
        {"outside cell", {"...", ".o.", "..."}, {}},
        {"revealed on both sides", {"...", "r.r", "..."}, {}},
        {"revealed above", {".r.", "...", "..."}, {}},
        {"revealed below", {"...", "...", ".r."}, {}},
        {"revealed columns on both sides", {"r..", "...", "..r"}, {}},
        {"left column revealed", {"...", "r..", "..."}, {{kBlackHalfSoft, At(150, 30), At(270, 150)}}},
        {"right column revealed", {"..r", "...", "..."}, {{kBlackHalfSoft, At(90, 30), At(210, 150)}}},
        {"left column revealed, closed door above", {".D.", "r..", "..."}, {}},
        {"left column revealed, closed door below", {"...", "r..", ".D."}, {}},
        {"closed door beside a revealed column", {"...", "rD.", "..."}, {}},
        {"solid, lower right revealed over a slope", {"...", ".#.", ".1r"}, {{kBlackDiagonal, At(90, 30), At(270, 150)}}},
        {"solid, lower left revealed over a slope", {"...", ".#.", "r5."},
         {{kBlackDiagonalMirrorX, At(90, 30), At(270, 150)}}},
        {"solid, upper left revealed under a slope", {"r7.", ".#.", "..."},
         {{kBlackDiagonalMirrorXY, At(90, 30), At(270, 150)}}},
        {"solid, upper right revealed under a slope", {".3r", ".#.", "..."},
         {{kBlackDiagonalMirrorY, At(90, 30), At(270, 150)}}},
        {"solid, lower right revealed, no slope", {"...", ".#.", ".#r"}, {{kBlackHalfSoft, At(90, 30), At(210, 150)}}},
        {"open cell, lower right revealed over a slope", {"...", "...", ".1r"},
         {{kBlackHalfSoft, At(90, 30), At(210, 150)}}},
    };
    for (const FogCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto layer = MakeTileWordLayer(c.rows);
        FogPiece pieces[2];
        const int32_t count = ComputeFogPieces(*layer, 1, 1, {kOx, kOy}, pieces);
        // Must stop the test on a mismatch, since the loop below indexes the expected list by the
        // returned count.
        ASSERT_EQ(count, static_cast<int32_t>(c.pieces.size()));
        for (int32_t k = 0; k < count; ++k) {
            EXPECT_EQ(pieces[k].tile, c.pieces[k].tile);
            EXPECT_FLOAT_EQ(pieces[k].p0.x, c.pieces[k].p0.x);
            EXPECT_FLOAT_EQ(pieces[k].p0.y, c.pieces[k].p0.y);
            EXPECT_FLOAT_EQ(pieces[k].p1.x, c.pieces[k].p1.x);
            EXPECT_FLOAT_EQ(pieces[k].p1.y, c.pieces[k].p1.y);
        }
    }
}

TEST(FogTiles, SlopeBesideACornerOpensTheSideItLeadsTo)
{
    // A floor slope of form 011 two rows above a revealed cell on the left opens that side
    // even though the left column itself is hidden.
    const auto layer = MakeTileWordLayer({"r..", "3..", "...", "..."});
    FogPiece pieces[2];
    ASSERT_EQ(ComputeFogPieces(*layer, 1, 2, {0, 0}, pieces), 1);
    EXPECT_EQ(pieces[0].tile, kBlackHalfSoft);
    // The cell's left edge is at 120, so 150 is the 30 inset of a piece open on the left, here
    // with a zero origin.
    EXPECT_FLOAT_EQ(pieces[0].p0.x, 150.0f);
}

TEST(FogTiles, FullyRevealedShipHasNoFog)
{
    const auto layer = MakeTileWordLayer({"rrrr", "RRrr", "rrRR", "oooo"});
    // Border cells are visited too, so a cell with neighbours missing on one or two sides must
    // also give no piece.
    for (int32_t r = 0; r < layer->m_height; ++r) {
        for (int32_t c = 0; c < layer->m_width; ++c) {
            FogPiece pieces[2];
            EXPECT_EQ(ComputeFogPieces(*layer, c, r, {0, 0}, pieces), 0) << c << "," << r;
        }
    }
}

TEST(FogTiles, VisibleRangeCoversTheViewWithParallaxAndBorder)
{
    const auto layer = MakeTileWordLayer(std::vector<std::string>(10, std::string(10, '.')));
    struct Case
    {
        const char* name;
        fpRect view;
        float depth;
        fpVector2 position;
        bool clamp;
        TileRange expected;
    };
    // With a border of 1, a view 240 wide touches columns 0 to 2 and the border makes that -1 to
    // 3, five columns; clamping cuts it to 0 to 3, four. At depth 100 the margin moves the left
    // edge to -65, which is column -1, so the range starts at -2 and is six wide. A view at x 5000
    // clamps to column 10 with width 0.
    const Case cases[] = {
        {"clamped", {0, 0, 240, 120}, 0.0f, {0, 0}, true, {0, 0, 4, 4}},
        {"unclamped", {0, 0, 240, 120}, 0.0f, {0, 0}, false, {-1, -1, 5, 5}},
        {"moved map", {0, 0, 240, 120}, 0.0f, {-240, -120}, false, {1, 1, 5, 5}},
        // Margin 65 across, 32.5 down.
        {"deep layer", {0, 0, 240, 120}, 100.0f, {0, 0}, false, {-2, -2, 6, 6}},
        {"negative depth has no margin", {0, 0, 240, 120}, -100.0f, {0, 0}, false, {-1, -1, 5, 5}},
        {"view beside the grid", {5000, 0, 240, 120}, 0.0f, {0, 0}, true, {10, 0, 0, 4}},
        // A minimised window: nothing, not the whole grid.
        {"zero height", {0, 0, 240, 0}, 100.0f, {0, 0}, true, {0, 0, 0, 0}},
        {"zero width", {0, 0, 0, 120}, 0.0f, {0, 0}, true, {0, 0, 0, 0}},
        {"huge view stays in range", {-1e30f, -1e30f, 3e30f, 3e30f}, 0.0f, {0, 0}, true, {0, 0, 10, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The layer is shared by the cases, so each one sets its own depth before asking for the
        // range.
        layer->m_depth = c.depth;
        const TileRange range = GetVisibleTileRange(c.view, *layer, c.position, c.clamp, 1);
        EXPECT_EQ(range.x, c.expected.x);
        EXPECT_EQ(range.y, c.expected.y);
        EXPECT_EQ(range.w, c.expected.w);
        EXPECT_EQ(range.h, c.expected.h);
    }
}

} // namespace
} // namespace zov
