#pragma once

#include "iRect.h"
#include "iVector2.h"

#include <cstdint>
#include <memory>

namespace zov {

// A width x height rectangle of int32 cells (row-major) with a flood fill.
//
// Flood-fill cell values: 0 empty (every cell outside the grid reads 0),
// 1 can be filled, 2 filled, 3 filled and on the region's border.
//
// Sizes usually come from data: the constructor rejects (with a release
// assertion) negative sizes and grids of more than INT32_MAX cells.
// Set does no checks; Get answers 0 outside the grid.
class IntGrid
{
public:
    IntGrid() = default;
    // Every cell 0.
    IntGrid(int32_t width, int32_t height);

    bool IsInside(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }

    int32_t Get(int32_t x, int32_t y) const { return IsInside(x, y) ? m_cells[Index(x, y)] : 0; }
    int32_t Get(const iVector2& p) const { return Get(p.x, p.y); }
    void Set(int32_t x, int32_t y, int32_t value) { m_cells[Index(x, y)] = value; }
    void Set(const iVector2& p, int32_t value) { Set(p.x, p.y, value); }

    // Fills the region of 1-cells connected to the seed with 2 and returns its
    // bounding rectangle in bounds; with MarkBorder, the filled cells that touch
    // a 0-cell (left, right, above or below, outside included) become 3.
    // A seed that does not hold 1 changes nothing; bounds is then the 1 x 1
    // rectangle at the seed.
    void FloodFill(iRect& bounds);
    void FloodFill();

    void SetSeed(const iVector2& seed) { m_seed = seed; }
    const iVector2& GetSeed() const { return m_seed; }
    void SetMarkBorder(bool markBorder) { m_markBorder = markBorder; }
    void SetEightConnected(bool eightConnected) { m_eightConnected = eightConnected; }

    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }

private:
    size_t Index(int32_t x, int32_t y) const
    {
        return static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(m_width);
    }

    iVector2 m_seed;
    int32_t m_width = 0;
    int32_t m_height = 0;
    bool m_markBorder = false;
    bool m_eightConnected = false;
    std::unique_ptr<int32_t[]> m_cells;
};

} // namespace zov
