#pragma once

#include <cstdint>
#include <vector>

namespace zov {

// The input of BuildTileOutline: one 16-bit value per cell, row by row. The low byte is
// 0 empty, 1 solid, 2 outside (open space beyond the hull, which counts as solid so the
// hull's outer face gets no outline); bits 8-11 of a solid cell are its slope corner code
// (0 full; 1, 3, 5, 7 the lower-right, lower-left, upper-right and upper-left triangle).
struct TileOutlineGrid
{
    int32_t m_width = 0;
    int32_t m_height = 0;
    // The size of a cell in the units of the output polylines.
    float m_cellWidth = 1.0f;
    float m_cellHeight = 1.0f;
    // What a lookup beyond the grid yields.
    uint16_t m_outsideValue = 0;
    // m_width * m_height values, index x + y * m_width.
    std::vector<uint16_t> m_cells;
};

// The value of cell (x, y), or the grid's outside value beyond the grid.
uint16_t GetOutlineCell(const TileOutlineGrid& grid, int32_t x, int32_t y);
// The value of cell (x, y), or 2 (outside) beyond the grid whatever the grid's outside value.
uint16_t GetOutlineCellOr2(const TileOutlineGrid& grid, int32_t x, int32_t y);

} // namespace zov
