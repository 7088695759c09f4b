/*
 * Checks a grid of integers and its flood fill, with small maps written as rows of digits.
 * MakeGrid builds a grid from such rows and Rows turns the result back, so a whole grid is
 * compared at once. A fill is set up by SetSeed and the optional switches before FloodFill runs:
 * it writes 2 into the region of ones around the seed, or 3 on its border if asked, and can report
 * the bounds.
 */
#include "IntGrid.h"

#include "Assert.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zov {
namespace {

// A grid from rows of digits; row 0 first.
IntGrid MakeGrid(const std::vector<std::string>& rows)
{
    // The width comes from the first row, so there must be at least one row and all should be
    // equally long.
    IntGrid grid(static_cast<int32_t>(rows.front().size()), static_cast<int32_t>(rows.size()));
    for (size_t y = 0; y < rows.size(); ++y) {
        for (size_t x = 0; x < rows[y].size(); ++x) {
            grid.Set(static_cast<int32_t>(x), static_cast<int32_t>(y), rows[y][x] - '0');
        }
    }
    return grid;
}

std::vector<std::string> Rows(const IntGrid& grid)
{
    std::vector<std::string> rows;
    for (int32_t y = 0; y < grid.GetHeight(); ++y) {
        std::string row;
        for (int32_t x = 0; x < grid.GetWidth(); ++x) {
            // Gives one readable character per cell only for values 0 to 9.
            row += static_cast<char>('0' + grid.Get(x, y));
        }
        rows.push_back(row);
    }
    return rows;
}

TEST(IntGrid, CellsOutsideReadZero)
{
    IntGrid grid(3, 2);
    grid.Set(2, 1, 7);
    EXPECT_EQ(grid.Get(iVector2(2, 1)), 7);
    EXPECT_TRUE(grid.IsInside(2, 1));
    // One position beyond each side: x = 3 and y = 2 are the first ones past the far edges of a 3
    // by 2 grid.
    for (const iVector2& p : {iVector2(-1, 0), iVector2(3, 0), iVector2(0, 2), iVector2(0, -1)}) {
        EXPECT_FALSE(grid.IsInside(p.x, p.y));
        EXPECT_EQ(grid.Get(p), 0);
    }
}

TEST(IntGrid, FloodFillFillsTheConnectedRegionAndReportsItsBounds)
{
    // The one at (3, 4) touches the plus only diagonally, at (2, 3). The four-way fill leaves it
    // alone; the eight-way fill takes it, and the bounds grow from 3 rows to 4.
    const std::vector<std::string> plusWithDiagonal = {
        "00000", "00100", "01110", "00100", "00010",
    };
    struct Case
    {
        bool eightConnected;
        std::vector<std::string> expected;
        iRect bounds;
    };
    const Case cases[] = {
        {false, {"00000", "00200", "02220", "00200", "00010"}, iRect(1, 1, 3, 3)},
        {true, {"00000", "00200", "02220", "00200", "00020"}, iRect(1, 1, 3, 4)},
    };
    for (const Case& c : cases) {
        IntGrid grid = MakeGrid(plusWithDiagonal);
        grid.SetSeed({2, 2});
        grid.SetEightConnected(c.eightConnected);
        iRect bounds;
        grid.FloodFill(bounds);
        EXPECT_EQ(Rows(grid), c.expected) << "eight connected " << c.eightConnected;
        EXPECT_EQ(bounds, c.bounds) << "eight connected " << c.eightConnected;
    }
}

TEST(IntGrid, FloodFillFromASeedThatCannotBeFilledChangesNothing)
{
    // An empty cell, a position outside, and the largest int32, where adding 1 to reach a
    // neighbour would overflow. Each reports a one-cell rectangle at the seed, even though nothing
    // is filled.
    for (const iVector2 seed : {iVector2(0, 0), iVector2(-5, 9), iVector2(2147483647, 2147483647)}) {
        IntGrid grid = MakeGrid({"010", "111"});
        grid.SetSeed(seed);
        grid.SetMarkBorder(true);
        iRect bounds;
        grid.FloodFill(bounds);
        EXPECT_EQ(bounds, iRect(seed.x, seed.y, 1, 1));
        EXPECT_EQ(Rows(grid), (std::vector<std::string>{"010", "111"}));
    }
}

TEST(IntGrid, MarkBorderTurnsCellsBesideEmptyOnesToThree)
{
    IntGrid block = MakeGrid({"00000", "01110", "01110", "01110", "00000"});
    block.SetSeed({1, 1});
    block.SetMarkBorder(true);
    block.FloodFill();
    // Only the centre keeps 2, as its neighbours are all part of the region.
    EXPECT_EQ(Rows(block), (std::vector<std::string>{"00000", "03330", "03230", "03330", "00000"}));

    // The grid's own edge counts as empty, and cells turned to 3 do not.
    IntGrid full = MakeGrid({"111", "111", "111"});
    full.SetSeed({2, 2});
    full.SetMarkBorder(true);
    iRect bounds;
    full.FloodFill(bounds);
    EXPECT_EQ(bounds, iRect(0, 0, 3, 3));
    EXPECT_EQ(Rows(full), (std::vector<std::string>{"333", "323", "333"}));
}

TEST(IntGrid, SizesFromDataAreChecked)
{
    EXPECT_THROW(IntGrid(-1, 3), AssertReleaseError);
    EXPECT_THROW(IntGrid(3, -1), AssertReleaseError);
    // Each side is valid alone, but the product is 2^32, which would wrap to 0 in 32 bits.
    EXPECT_THROW(IntGrid(65536, 65536), AssertReleaseError);
    // A zero side is allowed: the grid has no cells, so the fill has nothing to do and reads give
    // 0.
    IntGrid empty(0, 5);
    empty.SetSeed({0, 0});
    empty.FloodFill();
    EXPECT_EQ(empty.Get(0, 0), 0);
}

} // namespace
} // namespace zov
