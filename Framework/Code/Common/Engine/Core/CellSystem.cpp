/*
 * Maps rectangles to blocks of grid cells and keeps a list of entered objects in each cell.
 * Insert, Query, GetCells and DrawDebug share one path: CellRangeOf turns a rectangle into a
 * clipped range, and ForEachCell visits its cells. The range stored in an object is the only
 * record of where it is listed, so an object can be in one system at a time. An object that moves
 * or changes size must go through Insert again before queries can rely on its cells.
 */
#include "CellSystem.h"

#include "Assert.h"
#include "ICellObject.h"
#include "IDebugDraw.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>

namespace zov {

namespace {

// Cell coordinates are clamped to this before they become integers, so that
// huge or non-finite bounds cannot overflow; such bounds land outside the grid.
constexpr float kCoordinateLimit = 1073741824.0f; // 2^30

constexpr uint32_t kGridColor = 0x80808080u;    // grey, half transparent
constexpr uint32_t kShownColor = 0xFF00FFFFu;   // yellow
constexpr uint32_t kLargeColor = 0xFF00FF00u;   // green
constexpr uint32_t kSmallColor = 0xFFFFFF00u;   // cyan
constexpr uint32_t kOutsideColor = 0xFF0000FFu; // red

// Rounds down, not toward zero: -0.25 gives cell -1, where a plain cast would give 0 and pull
// positions just left of the grid into its first column.
int64_t FloorToCell(float v)
{
    // Written as a negated test because a comparison with NaN is false. Positive infinity passes
    // it and is cut to the limit by std::min below.
    if (!(v >= -kCoordinateLimit)) { // NaN included
        return -int64_t(kCoordinateLimit);
    }
    return static_cast<int64_t>(std::floor(std::min(v, kCoordinateLimit)));
}

// The comparisons are strict, so rectangles that only share an edge, such as x 0 to 10 beside x 10
// to 20, do not overlap.
bool Overlap(const fpRect& a, const fpRect& b)
{
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// An extent of 100 with cells of 32 gives trunc(131 / 32) = 4, the last cell reaching past the
// extent; an extent of 0 gives trunc(31 / 32) = 0.
int32_t CellCount(float extent, float cell)
{
    const float count = std::trunc((extent + cell - 1.0f) / cell);
    // Tested while still a float, because converting a value outside the int32 range is undefined.
    ASSERT_RELEASE(count <= float(CellSystem::kMaxCells), "Cell system: " << count << " cells in a row is too many");
    return count > 0.0f ? static_cast<int32_t>(count) : 0;
}

} // namespace

CellSystem::CellSystem(const fpRect& area, const fpVector2& cellSize) : m_cellSize(cellSize)
{
    ASSERT_RELEASE(std::isfinite(cellSize.x) && std::isfinite(cellSize.y) && cellSize.x > 0.0f && cellSize.y > 0.0f,
                   "Cell system: cell size " << cellSize.x << " x " << cellSize.y << " is not positive");
    ASSERT_RELEASE(std::isfinite(area.x) && std::isfinite(area.y) && std::isfinite(area.w) && std::isfinite(area.h) &&
                       area.w >= 0.0f && area.h >= 0.0f,
                   "Cell system: area " << area.x << ", " << area.y << ", " << area.w << ", " << area.h
                                        << " is not usable");
    m_columns = CellCount(area.w, cellSize.x);
    m_rows = CellCount(area.h, cellSize.y);
    // Each side alone may be as large as 2^20, so the product can reach 2^40 and is computed in 64
    // bits.
    ASSERT_RELEASE(int64_t(m_columns) * m_rows <= kMaxCells,
                   "Cell system: " << m_columns << " x " << m_rows << " cells is too many");
    m_origin = fpVector2(area.x, area.y);
    m_extent = fpVector2(float(m_columns) * cellSize.x, float(m_rows) * cellSize.y);

    // The grid is sized only here, so the pointers from GetCells and the references from GetCell
    // stay valid as long as the system lives.
    m_cells.resize(static_cast<size_t>(m_rows));
    for (int32_t row = 0; row < m_rows; ++row) {
        std::vector<Cell>& cells = m_cells[static_cast<size_t>(row)];
        cells.resize(static_cast<size_t>(m_columns));
        for (int32_t col = 0; col < m_columns; ++col) {
            Cell& cell = cells[static_cast<size_t>(col)];
            cell.col = col;
            cell.row = row;
            cell.rect = fpRect(m_origin.x + float(col) * cellSize.x, m_origin.y + float(row) * cellSize.y, cellSize.x,
                               cellSize.y);
        }
    }
    // Grid cells count from 0, so -1 lets a caller recognise the outside cell.
    m_outside.col = -1;
    m_outside.row = -1;
    m_outside.rect = fpRect(-FLT_MAX, -FLT_MAX, FLT_MAX, FLT_MAX);
}

CellSystem::~CellSystem() = default;

// With origin 0, cells of 32 and 10 columns, x -40 and width 80 give col -2 and endCol 2; clipping
// on the left leaves columns 0 and 1 with outside set. For x 300 and width 40, col is 9 and endCol
// 11, and clipping on the right leaves column 9 alone. A result with no grid cells still has
// outside set, which keeps it distinct from the empty range.
CellRange CellSystem::CellRangeOf(const fpRect& rect) const
{
    int64_t col = FloorToCell((rect.x - m_origin.x) / m_cellSize.x);
    int64_t row = FloorToCell((rect.y - m_origin.y) / m_cellSize.y);
    const int64_t endCol = FloorToCell((rect.x + rect.w - m_origin.x) / m_cellSize.x) + 1;
    const int64_t endRow = FloorToCell((rect.y + rect.h - m_origin.y) / m_cellSize.y) + 1;
    int64_t cols = endCol - col;
    int64_t rows = endRow - row;
    bool outside = false;
    if (col < 0) {
        cols = endCol;
        col = 0;
        outside = true;
    }
    if (row < 0) {
        rows = endRow;
        row = 0;
        outside = true;
    }
    // Must follow the clipping on the left, which moves col to 0 and shortens cols to match; a
    // rectangle wider than the grid passes through both.
    if (col + cols > m_columns) {
        cols = m_columns - col;
        outside = true;
    }
    if (row + rows > m_rows) {
        rows = m_rows - row;
        outside = true;
    }
    // Clipped: col and row lie in [0, 2^30] and cols and rows at most the grid
    // size (below 0 when the rectangle misses the grid), so all fit in int32.
    return CellRange{static_cast<int32_t>(col), static_cast<int32_t>(row), static_cast<int32_t>(cols),
                     static_cast<int32_t>(rows), outside};
}

template <typename Self, typename Visit>
void CellSystem::ForEachCell(Self& self, const CellRange& range, Visit&& visit)
{
    // Ranges handed back by objects are clipped again, in case they are stale.
    const int64_t rowBegin = std::max<int64_t>(range.row, 0);
    // Adding in 64 bits avoids overflow. A count of zero or less puts the end at or before the
    // beginning, so the loops visit nothing and only the outside cell may remain.
    const int64_t rowEnd = std::min<int64_t>(int64_t(range.row) + range.rows, self.m_rows);
    const int64_t colBegin = std::max<int64_t>(range.col, 0);
    const int64_t colEnd = std::min<int64_t>(int64_t(range.col) + range.cols, self.m_columns);
    for (int64_t row = rowBegin; row < rowEnd; ++row) {
        for (int64_t col = colBegin; col < colEnd; ++col) {
            visit(self.m_cells[static_cast<size_t>(row)][static_cast<size_t>(col)]);
        }
    }
    if (range.outside) {
        visit(self.m_outside);
    }
}

// With cells of 64 x 32 the threshold is 16: a 15 x 10 object is small, a 16 x 10 object is large.
bool CellSystem::IsSmall(const fpRect& bounds) const
{
    return std::max(bounds.w, bounds.h) < 0.5f * std::min(m_cellSize.x, m_cellSize.y);
}

// A small object reaches at most half its size from its centre. With a largest small size of 10, a
// query of 100, 100, 50, 50 becomes 95, 95, 60, 60, which takes in the centres of all small
// objects that can touch it.
fpRect CellSystem::Widened(const fpRect& rect) const
{
    const float half = m_maxSmallSize * 0.5f;
    return fpRect(rect.x - half, rect.y - half, rect.w + m_maxSmallSize, rect.h + m_maxSmallSize);
}

// Needs the range the object was entered with, not one computed from its present bounds, or stale
// pointers would stay in the old cells. A cell that does not list the object is left alone.
void CellSystem::RemoveFromCells(ICellObject* object, const CellRange& range)
{
    ForEachCell(*this, range, [object](Cell& cell) {
        std::vector<ICellObject*>& objects = cell.objects;
        const auto it = std::find(objects.begin(), objects.end(), object);
        if (it != objects.end()) {
            objects.erase(it);
        }
    });
}

void CellSystem::Insert(ICellObject* object)
{
    const fpRect bounds = object->GetBounds();
    fpRect indexed = bounds;
    if (IsSmall(bounds)) {
        indexed = fpRect(bounds.x + bounds.w * 0.5f, bounds.y + bounds.h * 0.5f, 0.0f, 0.0f);
        // Raised before the early return below: an object can grow without leaving its cell, and
        // queries must widen for it even then. The value never shrinks, not even on Remove.
        m_maxSmallSize = std::max(m_maxSmallSize, std::max(bounds.w, bounds.h));
    }
    const CellRange next = CellRangeOf(indexed);
    const CellRange previous = object->GetCellRange();
    if (next == previous) {
        return;
    }
    if (!previous.IsEmpty()) {
        RemoveFromCells(object, previous);
    }
    ForEachCell(*this, next, [object](Cell& cell) { cell.objects.push_back(object); });
    object->SetCellRange(next);
}

void CellSystem::Remove(ICellObject* object)
{
    const CellRange range = object->GetCellRange();
    if (!range.IsEmpty()) {
        RemoveFromCells(object, range);
    }
    object->SetCellRange(CellRange());
}

// Cells are chosen with the widened rectangle, but the overlap test uses the original one, so the
// widening adds candidates and not results. The duplicate search covers the whole of out, so a
// large object left there by an earlier call is neither appended nor counted again.
int32_t CellSystem::Query(const fpRect& rect, uint32_t mask, std::vector<ICellObject*>& out) const
{
    int32_t count = 0;
    ForEachCell(*this, CellRangeOf(Widened(rect)), [&](const Cell& cell) {
        for (ICellObject* object : cell.objects) {
            if ((object->GetCategoryMask() & mask) == 0) {
                continue;
            }
            const fpRect bounds = object->GetBounds();
            if (!Overlap(bounds, rect)) {
                continue;
            }
            // A small object is in one cell only; a large one may be in several.
            if (!IsSmall(bounds) && std::find(out.begin(), out.end(), object) != out.end()) {
                continue;
            }
            out.push_back(object);
            ++count;
        }
    });
    return count;
}

int32_t CellSystem::GetCells(const fpRect& rect, std::vector<const Cell*>& out) const
{
    int32_t count = 0;
    ForEachCell(*this, CellRangeOf(Widened(rect)), [&](const Cell& cell) {
        out.push_back(&cell);
        ++count;
    });
    return count;
}

const CellSystem::Cell& CellSystem::GetCell(const fpVector2& point) const
{
    const int64_t col = FloorToCell((point.x - m_origin.x) / m_cellSize.x);
    const int64_t row = FloorToCell((point.y - m_origin.y) / m_cellSize.y);
    // The far edges are exclusive: with 10 columns of 32 from 0, x 320 gives column 10 and so the
    // outside cell.
    if (col < 0 || row < 0 || col >= m_columns || row >= m_rows) {
        return m_outside;
    }
    return m_cells[static_cast<size_t>(row)][static_cast<size_t>(col)];
}

void CellSystem::DrawDebug(const fpRect& rect) const
{
    if (!m_debugDrawEnabled) {
        return;
    }
    IDebugDraw* draw = m_debugDraw ? m_debugDraw : GetCurrentDebugDraw();
    if (!draw) {
        return;
    }
    draw->DrawGrid(fpRect(m_origin.x, m_origin.y, m_extent.x, m_extent.y), m_columns, m_rows, kGridColor, 0.0f);
    draw->DrawRectOutline(rect, kShownColor, 0.0f);
    // Each object near the rectangle once: its bounds, and for a small object a
    // line from the centre of the cell that indexes it.
    std::vector<const ICellObject*> drawn;
    ForEachCell(*this, CellRangeOf(Widened(rect)), [&](const Cell& cell) {
        for (const ICellObject* object : cell.objects) {
            if (std::find(drawn.begin(), drawn.end(), object) != drawn.end()) {
                continue;
            }
            drawn.push_back(object);
            const fpRect bounds = object->GetBounds();
            // The outside cell is visited last, so an object also listed in a visited grid cell
            // has already been drawn in its size colour; red is left for those met only here.
            if (&cell == &m_outside) {
                draw->DrawRectOutline(bounds, kOutsideColor, 0.0f);
            } else if (IsSmall(bounds)) {
                draw->DrawRectOutline(bounds, kSmallColor, 0.0f);
                draw->DrawLine(fpVector2(cell.rect.x + cell.rect.w * 0.5f, cell.rect.y + cell.rect.h * 0.5f),
                               fpVector2(bounds.x + bounds.w * 0.5f, bounds.y + bounds.h * 0.5f), kSmallColor, 0.0f);
            } else {
                draw->DrawRectOutline(bounds, kLargeColor, 0.0f);
            }
        }
    });
}

} // namespace zov
