/*
 * Checks the outline builder, which turns a grid of empty, solid, sloped and outside cells into
 * polylines along the borders of solid ground. Grids are drawn as text rows, and the result is
 * brought into a fixed form: points become whole corner numbers, loops start at their smallest
 * corner and the lines are sorted. That way the tests do not depend on where the builder starts,
 * though they still check the direction of travel. Further tests cover cell size, short or
 * exceeded grids, and the direction helpers.
 */
#include "BuildTileOutline.h"
#include "OutlineDirection.h"
#include "TileOutlineGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace zov;

using Corner = std::pair<int, int>;
using CornerLine = std::vector<Corner>;

// A grid from rows of characters: '.' empty, '#' solid, 'o' outside, and the slopes
// '1', '3', '5', '7' by their corner code.
TileOutlineGrid MakeGrid(const std::vector<std::string>& rows, uint16_t outsideValue)
{
    // Rows must be non-empty and equally long, since the width comes from the first one. A slope
    // keeps the solid value 1 in its low byte and its corner code in the high byte, so '3' becomes
    // 0x301.
    TileOutlineGrid grid;
    grid.m_width = static_cast<int32_t>(rows.front().size());
    grid.m_height = static_cast<int32_t>(rows.size());
    grid.m_outsideValue = outsideValue;
    for (const std::string& row : rows) {
        for (char c : row) {
            uint16_t value = 0;
            if (c == '#') {
                value = 1;
            } else if (c == 'o') {
                value = 2;
            } else if (c >= '1' && c <= '7') {
                value = static_cast<uint16_t>(((c - '0') << 8) | 1);
            }
            grid.m_cells.push_back(value);
        }
    }
    return grid;
}

// Corner coordinates back from output units, with a loop started at its smallest corner
// so loops compare whatever point the builder started from.
CornerLine Canonical(const OutlinePolyline& line, float cellWidth, float cellHeight)
{
    CornerLine corners;
    for (const fpVector2& p : line) {
        const float x = p.x / cellWidth;
        const float y = p.y / cellHeight;
        EXPECT_EQ(x, std::round(x));
        EXPECT_EQ(y, std::round(y));
        corners.emplace_back(static_cast<int>(std::round(x)), static_cast<int>(std::round(y)));
    }
    // Equal ends mark a closed loop. The repeated point is removed before rotating and put back
    // after, so (2,1) (2,2) (1,2) (1,1) (2,1) becomes (1,1) (2,1) (2,2) (1,2) (1,1). The winding
    // is kept, and open lines stay as they are, so their direction is tested too.
    if (corners.size() > 1 && corners.front() == corners.back()) {
        corners.pop_back();
        std::rotate(corners.begin(), std::min_element(corners.begin(), corners.end()), corners.end());
        corners.push_back(corners.front());
    }
    return corners;
}

std::vector<CornerLine> Outline(const TileOutlineGrid& grid)
{
    std::vector<OutlinePolyline> polylines;
    BuildTileOutline(grid, polylines);
    std::vector<CornerLine> lines;
    for (const OutlinePolyline& line : polylines) {
        lines.push_back(Canonical(line, grid.m_cellWidth, grid.m_cellHeight));
    }
    // The order in which the builder finds its lines is not part of the test, so the expected
    // lists must be written in sorted order.
    std::sort(lines.begin(), lines.end());
    return lines;
}

struct OutlineCase
{
    const char* name;
    std::vector<std::string> rows;
    uint16_t outsideValue;
    std::vector<CornerLine> expected; // sorted, loops canonical
};

// Solid ground lies on the right-hand side of the direction of travel. A lone block is therefore
// walked clockwise on screen, and an empty room inside walls the other way round.
TEST(TileOutline, WorkedExamples)
{
    // Code 1 is solid at the lower right, 3 at the lower left and 7 at the upper left. The open
    // side of a slope leaves the wall beside it exposed: in ".#3#." the line comes down the
    // diagonal to (3, 2) and climbs to (3, 1) along the next block. Where solid ground meets an
    // outside cell nothing is drawn, which is why such cells cut a loop into open lines or remove
    // it altogether.
    const OutlineCase cases[] = {
        {"one cell: its four corners, clockwise on screen",
         {"...", ".#.", "..."},
         0,
         {{{1, 1}, {2, 1}, {2, 2}, {1, 2}, {1, 1}}}},
        {"a row merges into one loop of four corners",
         {"......", ".####.", "......"},
         0,
         {{{1, 1}, {5, 1}, {5, 2}, {1, 2}, {1, 1}}}},
        {"cells touching at a corner share one loop through it twice",
         {"....", ".#..", "..#.", "...."},
         0,
         {{{1, 1}, {2, 1}, {2, 2}, {3, 2}, {3, 3}, {2, 3}, {2, 2}, {1, 2}, {1, 1}}}},
        {"cells touching at the other corner",
         {"....", "..#.", ".#..", "...."},
         0,
         {{{1, 2}, {2, 2}, {2, 1}, {3, 1}, {3, 2}, {2, 2}, {2, 3}, {1, 3}, {1, 2}}}},
        {"a slope at a block's corner gives the diagonal between the straight sides",
         {"....", ".1#.", ".##.", "...."},
         0,
         {{{1, 2}, {2, 1}, {3, 1}, {3, 3}, {1, 3}, {1, 2}}}},
        {"a lone lower-right slope", {"...", ".1.", "..."}, 0, {{{1, 2}, {2, 1}, {2, 2}, {1, 2}}}},
        {"a lone upper-left slope", {"...", ".7.", "..."}, 0, {{{1, 1}, {2, 1}, {1, 2}, {1, 1}}}},
        {"a slope's open side does not cover its neighbour",
         {".....", ".#3#.", "....."},
         0,
         {{{1, 1}, {2, 1}, {3, 2}, {3, 1}, {4, 1}, {4, 2}, {3, 2}, {1, 2}, {1, 1}}}},
        {"a slope's open side facing walls closes a pocket of its own",
         {"ooooooo", "o#####o", "o#...#o", "o#1.7#o", "o#####o", "ooooooo"},
         2,
         {{{2, 2}, {2, 4}, {3, 3}, {3, 4}, {4, 4}, {4, 3}, {5, 3}, {5, 2}, {2, 2}}, {{4, 4}, {5, 4}, {5, 3}, {4, 4}}}},
        {"a slope touching a block at a corner beside an outside cell",
         {"..o.", ".#..", "..77", "77#."},
         0,
         {{{0, 3},
           {1, 3},
           {2, 3},
           {2, 2},
           {1, 2},
           {1, 1},
           {2, 1},
           {2, 2},
           {3, 2},
           {4, 2},
           {3, 3},
           {3, 4},
           {2, 4},
           {2, 3},
           {1, 4},
           {1, 3},
           {0, 4},
           {0, 3}},
          {{2, 3}, {3, 3}, {3, 2}, {2, 3}}}},
        {"a room inside the hull; no outline along the outer face",
         {"ooooo", "o###o", "o#.#o", "o###o", "ooooo"},
         0,
         {{{2, 2}, {2, 3}, {3, 3}, {3, 2}, {2, 2}}}},
        {"outside cells cut the outline into open polylines",
         {"oooo", "#..#", "oooo"},
         2,
         {{{1, 1}, {1, 2}}, {{3, 2}, {3, 1}}}},
        {"all solid gives nothing", {"###", "###"}, 2, {}},
        {"all outside gives nothing", {"ooo", "ooo"}, 0, {}},
        {"beyond the grid is outside with outside value 2", {"###"}, 2, {}},
        {"beyond the grid is empty with outside value 0", {"###"}, 0, {{{0, 0}, {3, 0}, {3, 1}, {0, 1}, {0, 0}}}},
    };
    for (const OutlineCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Outline(MakeGrid(c.rows, c.outsideValue)), c.expected);
    }
}

TEST(TileOutline, PointsAreCornersTimesCellSize)
{
    // The solid cell is ringed by empty cells, so the outside value has no effect here. Its corner
    // (2, 1) must come out as (2 * 120, 1 * 60) = (240, 60).
    TileOutlineGrid grid = MakeGrid({"...", ".#.", "..."}, 2);
    grid.m_cellWidth = 120.0f;
    grid.m_cellHeight = 60.0f;
    std::vector<OutlinePolyline> polylines;
    polylines.push_back({fpVector2(1.0f, 2.0f)}); // appended to, never cleared
    BuildTileOutline(grid, polylines);
    ASSERT_EQ(polylines.size(), 2u);
    ASSERT_EQ(polylines[1].size(), 5u);
    EXPECT_EQ(polylines[1].front(), polylines[1].back());
    // A closed loop of four corners has five points. Dropping the last one leaves each corner
    // once, whichever of them the builder began with.
    std::vector<fpVector2> corners(polylines[1].begin(), polylines[1].end() - 1);
    for (const fpVector2& expected :
         {fpVector2(120.0f, 60.0f), fpVector2(240.0f, 60.0f), fpVector2(240.0f, 120.0f), fpVector2(120.0f, 120.0f)}) {
        EXPECT_EQ(std::count(corners.begin(), corners.end(), expected), 1);
    }
}

TEST(TileOutline, GridSmallerThanItsSizeGivesNothing)
{
    TileOutlineGrid grid = MakeGrid({"...", ".#.", "..."}, 0);
    // The size still says 3 by 3, which needs 9 cells. Cell (1, 1) would be index 4, the first one
    // past the shortened list, so the lookup answers 0 and the builder adds nothing.
    grid.m_cells.resize(4);
    std::vector<OutlinePolyline> polylines;
    BuildTileOutline(grid, polylines);
    EXPECT_TRUE(polylines.empty());
    EXPECT_EQ(GetOutlineCell(grid, 1, 1), 0);
}

TEST(TileOutline, CellLookupsBeyondTheGrid)
{
    const TileOutlineGrid grid = MakeGrid({"#."}, 0);
    EXPECT_EQ(GetOutlineCell(grid, 0, 0), 1);
    EXPECT_EQ(GetOutlineCellOr2(grid, 1, 0), 0);
    // One step beyond each side of a grid 2 wide and 1 high. GetOutlineCellOr2 answers 2 there
    // although the grid's outside value is 0.
    for (const auto& [x, y] : {Corner{-1, 0}, Corner{2, 0}, Corner{0, -1}, Corner{0, 1}}) {
        EXPECT_EQ(GetOutlineCell(grid, x, y), 0);
        EXPECT_EQ(GetOutlineCellOr2(grid, x, y), 2);
    }
}

// Directions 0 to 3 are left, up, right and down, with y growing downwards; 4 to 7 are the
// diagonals, clockwise from upper left. Numbers on either side of that range give zero vectors and
// do not count as diagonal.
TEST(OutlineDirection, OffsetsAndUnitVectors)
{
    // A diagonal offset is a full step on both axes, but the vector has length 1, so each part is
    // sqrt(0.5), about 0.7071.
    const float h = std::sqrt(0.5f);
    const struct
    {
        int32_t direction;
        iVector2 offset;
        fpVector2 unit;
    } cases[] = {
        {0, {-1, 0}, {-1.0f, 0.0f}}, {1, {0, -1}, {0.0f, -1.0f}}, {2, {1, 0}, {1.0f, 0.0f}}, {3, {0, 1}, {0.0f, 1.0f}},
        {4, {-1, -1}, {-h, -h}},     {5, {1, -1}, {h, -h}},       {6, {1, 1}, {h, h}},       {7, {-1, 1}, {-h, h}},
        {-1, {0, 0}, {0.0f, 0.0f}},  {8, {0, 0}, {0.0f, 0.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.direction);
        EXPECT_EQ(GetOutlineDirectionOffset(c.direction), c.offset);
        const fpVector2 unit = GetOutlineDirectionVector(c.direction);
        EXPECT_NEAR(unit.x, c.unit.x, 1e-6f);
        EXPECT_NEAR(unit.y, c.unit.y, 1e-6f);
        EXPECT_EQ(IsDiagonalOutlineDirection(c.direction), c.direction >= 4 && c.direction <= 7);
    }
}

} // namespace
