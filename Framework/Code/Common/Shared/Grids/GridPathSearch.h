#pragma once

#include "fpVector2.h"
#include "PackedGrid.h"
#include "iVector2.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace zov {

// Finds a route of cells from a start cell to a goal cell that keeps to free
// cells lying along walls, and turns it into world points: the cell centres, or
// the corner points that trace the walls beside the route.
//
// The grid is not stored: the search asks a caller-supplied function for the
// class of each cell (kFree, kWall, anything else is neither). Cells outside
// [0, gridSize) read as kFree without asking. Only cells inside the search area
// [areaOrigin, areaOrigin + areaSize) are stepped on.
//
// The search is a depth-first walk along walls that tries every first direction
// and every branch at a junction, and keeps the LONGEST successful route (not
// the shortest). A route succeeds when its walk stops on a cell beside the goal
// (diagonals included); the goal itself is never stepped on. Each first
// direction may make at most kMaxCalls search calls; branches past that fail.
//
// Coordinates (area corners, start, goal) must lie within +-2^30 and sizes must
// not be negative; FindPath raises a release assertion otherwise.
class GridPathSearch
{
public:
    using CellFunction = std::function<int32_t(int32_t x, int32_t y)>;

    static constexpr int32_t kFree = 0;
    static constexpr int32_t kWall = 2;
    static constexpr int32_t kMaxCalls = 29999;

    // Direction bits: bit (dy + 1) * 3 + (dx + 1) of a 3 x 3 block; y grows downward.
    static constexpr uint32_t kUpLeft = 1;
    static constexpr uint32_t kUp = 2;
    static constexpr uint32_t kUpRight = 4;
    static constexpr uint32_t kLeft = 8;
    static constexpr uint32_t kRight = 32;
    static constexpr uint32_t kDownLeft = 64;
    static constexpr uint32_t kDown = 128;
    static constexpr uint32_t kDownRight = 256;

    // Output modes: cell centres, wall corners, wall corners with the midpoints
    // of the walls above and below.
    static constexpr int32_t kOutputCentres = 0;
    static constexpr int32_t kOutputCorners = 1;
    static constexpr int32_t kOutputCornersAndMidpoints = 2;

    void SetGridSize(const iVector2& gridSize) { m_gridSize = gridSize; }
    void SetArea(const iVector2& origin, const iVector2& size)
    {
        m_areaOrigin = origin;
        m_areaSize = size;
    }
    void SetStart(const iVector2& start) { m_start = start; }
    void SetGoal(const iVector2& goal) { m_goal = goal; }
    void SetCellSize(const fpVector2& cellSize) { m_cellSize = cellSize; }
    // 0 cell centres; any other value wall corners (2 adds wall midpoints).
    void SetOutputMode(int32_t outputMode) { m_outputMode = outputMode; }
    // Direction bits the first step from the start may not take.
    void SetForbiddenDirections(uint32_t directions) { m_forbiddenDirections = directions; }
    // Whether the start and goal cells are part of the output.
    void SetIncludeEnds(bool includeEnds) { m_includeEnds = includeEnds; }

    // Search calls made for the last first direction tried.
    int32_t GetCallCount() const { return m_callCount; }

    // Appends the route's world points to points and, when cells is given,
    // stores the route's cells there (the start first; the goal last only with
    // includeEnds). Returns false, appending nothing, when no route was found.
    // An empty cellFunction throws std::bad_function_call at the first query.
    bool FindPath(const CellFunction& cellFunction, std::vector<fpVector2>& points,
                  std::vector<iVector2>* cells = nullptr);

private:
    struct Branch;

    int32_t CellClass(int32_t x, int32_t y) const;
    bool IsWall(int32_t x, int32_t y) const { return CellClass(x, y) == kWall; }
    bool IsNextToWall(const iVector2& c) const;
    bool IsVisited(const PackedGrid1& visited, const iVector2& c) const;
    void MarkVisited(PackedGrid1& visited, const iVector2& c) const;
    uint32_t DirectionFlags(const iVector2& c, const PackedGrid1& visited) const;
    uint32_t Walk(Branch& branch, iVector2 direction) const;
    bool Search(Branch& branch, const iVector2& direction);
    void AppendCorners(const std::vector<iVector2>& route, std::vector<fpVector2>& points) const;

    iVector2 m_gridSize;
    iVector2 m_areaOrigin;
    iVector2 m_areaSize;
    iVector2 m_start;
    iVector2 m_goal;
    fpVector2 m_cellSize{1.0f, 1.0f};
    int32_t m_outputMode = kOutputCentres;
    uint32_t m_forbiddenDirections = 0;
    bool m_includeEnds = false;
    int32_t m_callCount = 0;
    // Valid only during FindPath.
    const CellFunction* m_cellFunction = nullptr;
};

} // namespace zov
