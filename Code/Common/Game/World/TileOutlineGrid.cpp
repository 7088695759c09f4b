/*
 * Looks up cells of an outline grid, with a substitute value for coordinates it does not hold.
 */
#include "TileOutlineGrid.h"

#include <cstddef>

namespace zov {

namespace {

bool IsInOutlineGrid(const TileOutlineGrid& grid, int32_t x, int32_t y)
{
    // Multiplied in 64 bits, since 70000 by 70000 cells would overflow int32_t; with too few
    // stored cells, every lookup counts as outside.
    return x >= 0 && y >= 0 && x < grid.m_width && y < grid.m_height &&
           static_cast<int64_t>(grid.m_cells.size()) >= static_cast<int64_t>(grid.m_width) * grid.m_height;
}

} // namespace

uint16_t GetOutlineCell(const TileOutlineGrid& grid, int32_t x, int32_t y)
{
    if (!IsInOutlineGrid(grid, x, y)) {
        return grid.m_outsideValue;
    }
    return grid.m_cells[static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(grid.m_width)];
}

uint16_t GetOutlineCellOr2(const TileOutlineGrid& grid, int32_t x, int32_t y)
{
    if (!IsInOutlineGrid(grid, x, y)) {
        return 2;
    }
    return GetOutlineCell(grid, x, y);
}

} // namespace zov
