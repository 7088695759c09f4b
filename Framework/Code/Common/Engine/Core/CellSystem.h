#pragma once

#include "CellRange.h"
#include "fpRect.h"
#include "fpVector2.h"

#include <cstdint>
#include <vector>

namespace zov {

class ICellObject;
class IDebugDraw;

// A uniform grid over a rectangular area that indexes objects by the cells they
// cover, to find the objects in or near a rectangle without testing them all.
//
// Small objects (max(w, h) < half the smaller cell side) are indexed by their
// centre only, in one cell; a query is widened by half the largest small size
// seen, so a small object reaching into the queried rectangle is still found.
// Larger objects are entered in every cell their rectangle touches. Whatever
// reaches beyond the grid is also kept in one outside cell.
//
// Sizes come from data: the constructor raises a release assertion for a cell
// size that is not finite and positive, an area that is not finite or has a
// negative size, or a grid of more than kMaxCells cells. Object bounds that are
// huge or not finite land in the outside cell.
//
// Objects are not owned; each must stay alive until removed. Not thread-safe.
class CellSystem
{
public:
    static constexpr int64_t kMaxCells = int64_t(1) << 20;

    struct Cell
    {
        int32_t col = 0;
        int32_t row = 0;
        fpRect rect;
        std::vector<ICellObject*> objects; // in insertion order
    };

    CellSystem(const fpRect& area, const fpVector2& cellSize);
    virtual ~CellSystem();

    CellSystem(const CellSystem&) = delete;
    CellSystem& operator=(const CellSystem&) = delete;

    // The cells a rectangle touches, clipped to the grid (outside set when clipped).
    // A rectangle that ends exactly on a cell border also covers the next cell.
    CellRange CellRangeOf(const fpRect& rect) const;

    // Enters the object, or moves it when its cells changed.
    void Insert(ICellObject* object);
    // Takes the object out of every cell and stores the empty range in it.
    void Remove(ICellObject* object);

    // Appends the objects whose category shares a bit with mask and whose bounds
    // overlap rect (sharing interior area) to out; returns how many were appended.
    int32_t Query(const fpRect& rect, uint32_t mask, std::vector<ICellObject*>& out) const;
    // Appends the cells a query of rect visits, the outside cell last when the
    // range is clipped; returns how many.
    int32_t GetCells(const fpRect& rect, std::vector<const Cell*>& out) const;
    // The cell holding the point, or the outside cell.
    const Cell& GetCell(const fpVector2& point) const;

    // Draws the grid, rect and the objects near it, for one frame, on the
    // attached debug drawing (or else the current one), while enabled.
    void DrawDebug(const fpRect& rect) const;
    // Not owned; must outlive its use here (null detaches).
    void SetDebugDraw(IDebugDraw* debugDraw) { m_debugDraw = debugDraw; }
    // The "cells" debug toggle; off by default.
    void SetDebugDrawEnabled(bool enabled) { m_debugDrawEnabled = enabled; }

    int32_t GetColumns() const { return m_columns; }
    int32_t GetRows() const { return m_rows; }
    const fpVector2& GetCellSize() const { return m_cellSize; }
    float GetMaxSmallSize() const { return m_maxSmallSize; }

private:
    bool IsSmall(const fpRect& bounds) const;
    fpRect Widened(const fpRect& rect) const;
    void RemoveFromCells(ICellObject* object, const CellRange& range);
    // Visits the cells of range row by row, then the outside cell when set;
    // Self is CellSystem or const CellSystem.
    template <typename Self, typename Visit>
    static void ForEachCell(Self& self, const CellRange& range, Visit&& visit);

    fpVector2 m_cellSize;
    int32_t m_columns = 0;
    int32_t m_rows = 0;
    fpVector2 m_origin;
    fpVector2 m_extent;
    float m_maxSmallSize = 0.0f;
    std::vector<std::vector<Cell>> m_cells; // row by row
    Cell m_outside;
    IDebugDraw* m_debugDraw = nullptr;
    bool m_debugDrawEnabled = false;
};

} // namespace zov
