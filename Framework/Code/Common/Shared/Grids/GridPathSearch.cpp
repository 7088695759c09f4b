#include "GridPathSearch.h"

#include "Assert.h"

#include <array>
#include <bit>
#include <cstddef>
#include <utility>

namespace zov {

namespace {

// The order in which directions are tried, everywhere.
constexpr iVector2 kDirections[8] = {{0, -1}, {0, 1}, {1, 0}, {-1, 0}, {1, -1}, {-1, -1}, {1, 1}, {-1, 1}};

constexpr int64_t kCoordinateLimit = int64_t(1) << 30;

constexpr uint32_t DirectionBit(const iVector2& d)
{
    return 1u << ((d.y + 1) * 3 + (d.x + 1));
}

bool IsDiagonal(const iVector2& d)
{
    return d.x != 0 && d.y != 0;
}

// The route ends beside the goal: the integer part of the distance is 1, which
// includes the diagonal neighbours and excludes the goal itself.
bool IsBeside(const iVector2& c, const iVector2& goal)
{
    const int64_t dx = int64_t(goal.x) - c.x;
    const int64_t dy = int64_t(goal.y) - c.y;
    const int64_t d2 = dx * dx + dy * dy;
    return d2 == 1 || d2 == 2;
}

bool InLimit(int64_t v)
{
    return v >= -kCoordinateLimit && v <= kCoordinateLimit;
}

} // namespace

// One route being extended: its last cell, its cells and the cells it may no
// longer step on. Branches are copied whole, so siblings never see each other.
struct GridPathSearch::Branch
{
    iVector2 cell;
    std::vector<iVector2> route;
    PackedGrid1 visited;
};

int32_t GridPathSearch::CellClass(int32_t x, int32_t y) const
{
    if (x < 0 || y < 0 || x >= m_gridSize.x || y >= m_gridSize.y) {
        return kFree;
    }
    return (*m_cellFunction)(x, y);
}

bool GridPathSearch::IsNextToWall(const iVector2& c) const
{
    return IsWall(c.x - 1, c.y) || IsWall(c.x, c.y - 1) || IsWall(c.x + 1, c.y) || IsWall(c.x, c.y + 1);
}

bool GridPathSearch::IsVisited(const PackedGrid1& visited, const iVector2& c) const
{
    // Cells outside the search area are never stepped on.
    const int64_t x = int64_t(c.x) - m_areaOrigin.x;
    const int64_t y = int64_t(c.y) - m_areaOrigin.y;
    if (x < 0 || y < 0 || x >= m_areaSize.x || y >= m_areaSize.y) {
        return true;
    }
    return visited.Get(static_cast<int32_t>(x + 1), static_cast<int32_t>(y + 1)) != 0;
}

void GridPathSearch::MarkVisited(PackedGrid1& visited, const iVector2& c) const
{
    const int64_t x = int64_t(c.x) - m_areaOrigin.x + 1;
    const int64_t y = int64_t(c.y) - m_areaOrigin.y + 1;
    if (x >= 0 && y >= 0 && x < visited.GetWidth() && y < visited.GetHeight()) {
        visited.Set(static_cast<int32_t>(x), static_cast<int32_t>(y), 1);
    }
}

uint32_t GridPathSearch::DirectionFlags(const iVector2& c, const PackedGrid1& visited) const
{
    uint32_t flags = 0;
    for (const iVector2& d : kDirections) {
        const iVector2 n = c + d;
        if (CellClass(n.x, n.y) != kFree || IsVisited(visited, n) || !IsNextToWall(n)) {
            continue;
        }
        // No squeezing diagonally between two walls.
        if (IsDiagonal(d) && IsWall(c.x + d.x, c.y) && IsWall(c.x, c.y + d.y)) {
            continue;
        }
        flags |= DirectionBit(d);
    }
    return flags;
}

// Follows the single open direction until the walk reaches a junction, a dead
// end or faces the goal. Returns the direction flags where it stopped.
uint32_t GridPathSearch::Walk(Branch& branch, iVector2 direction) const
{
    iVector2& c = branch.cell;
    if (c + direction == m_goal) {
        c = m_goal;
        return 0;
    }
    for (;;) {
        const iVector2 n = c + direction;
        if (!IsVisited(branch.visited, n) && CellClass(n.x, n.y) == kFree && IsNextToWall(n)) {
            branch.route.push_back(n);
            MarkVisited(branch.visited, n);
            c = n;
        }
        const uint32_t flags = DirectionFlags(c, branch.visited);
        if (flags == 0 || c + direction == m_goal || !std::has_single_bit(flags)) {
            return flags;
        }
        for (const iVector2& d : kDirections) {
            if (flags == DirectionBit(d)) {
                direction = d;
                break;
            }
        }
    }
}

// Depth-first search over the junctions, kept on an explicit stack so that deep
// routes cannot exhaust the thread's stack. At each junction every open
// direction is tried on a copy of the branch; the longest success is kept.
bool GridPathSearch::Search(Branch& branch, const iVector2& direction)
{
    struct Junction
    {
        Branch branch;
        uint32_t flags;
        size_t nextDirection;
        bool kept;
        Branch best;
    };
    std::vector<Junction> stack;

    // Runs one search call up to its junction. Returns true with the outcome in
    // result when the call ended there; false when it pushed a junction.
    auto begin = [&](Branch&& b, const iVector2& d, bool& result) -> bool {
        ++m_callCount;
        if (m_callCount >= kMaxCalls) {
            result = false;
            branch = std::move(b);
            return true;
        }
        const uint32_t flags = Walk(b, d);
        if (IsBeside(b.cell, m_goal) || flags == 0) {
            result = IsBeside(b.cell, m_goal);
            branch = std::move(b);
            return true;
        }
        stack.push_back(Junction{std::move(b), flags, 0, false, Branch{}});
        return false;
    };

    bool result = false;
    bool ended = begin(Branch(branch), direction, result);
    for (;;) {
        if (ended) {
            if (stack.empty()) {
                return result;
            }
            Junction& j = stack.back();
            // branch holds the finished child.
            if (result && (!j.kept || branch.route.size() > j.best.route.size())) {
                j.best = std::move(branch);
                j.kept = true;
            }
        }
        Junction& j = stack.back();
        while (j.nextDirection < 8 && (j.flags & DirectionBit(kDirections[j.nextDirection])) == 0) {
            ++j.nextDirection;
        }
        if (j.nextDirection < 8) {
            const iVector2 d = kDirections[j.nextDirection++];
            ended = begin(Branch(j.branch), d, result);
            continue;
        }
        // Every direction of the junction is done: it ends as its best success.
        result = j.kept;
        branch = j.kept ? std::move(j.best) : std::move(j.branch);
        stack.pop_back();
        ended = true;
    }
}

bool GridPathSearch::FindPath(const CellFunction& cellFunction, std::vector<fpVector2>& points,
                              std::vector<iVector2>* cells)
{
    ASSERT_RELEASE(m_gridSize.x >= 0 && m_gridSize.y >= 0 && m_areaSize.x >= 0 && m_areaSize.y >= 0,
                   "Path search sizes must not be negative");
    ASSERT_RELEASE(m_areaSize.x <= kCoordinateLimit && m_areaSize.y <= kCoordinateLimit, "Path search area too large");
    ASSERT_RELEASE(InLimit(m_areaOrigin.x) && InLimit(m_areaOrigin.y) &&
                       InLimit(int64_t(m_areaOrigin.x) + m_areaSize.x) &&
                       InLimit(int64_t(m_areaOrigin.y) + m_areaSize.y) && InLimit(m_start.x) && InLimit(m_start.y) &&
                       InLimit(m_goal.x) && InLimit(m_goal.y),
                   "Path search coordinates out of range");
    m_cellFunction = &cellFunction;
    struct Reset
    {
        const CellFunction*& f;
        ~Reset() { f = nullptr; }
    } reset{m_cellFunction};

    PackedGrid1 visited(m_areaSize.x + 2, m_areaSize.y + 2);
    visited.Clear();
    MarkVisited(visited, m_start);
    MarkVisited(visited, m_goal);

    const uint32_t flags = DirectionFlags(m_start, visited) & ~m_forbiddenDirections;
    if (flags == 0) {
        return false;
    }
    bool found = false;
    std::vector<iVector2> best;
    for (const iVector2& d : kDirections) {
        if ((flags & DirectionBit(d)) == 0) {
            continue;
        }
        m_callCount = 0;
        Branch branch{m_start, {m_start}, visited};
        if (Search(branch, d) && (!found || branch.route.size() > best.size())) {
            best = std::move(branch.route);
            found = true;
        }
    }
    if (!found) {
        return false;
    }
    if (m_includeEnds) {
        if (best.empty() || best.front() != m_start) {
            best.insert(best.begin(), m_start);
        }
        if (m_goal != m_start) {
            best.push_back(m_goal);
        }
    }
    if (cells) {
        *cells = best;
    }
    if (m_outputMode == kOutputCentres) {
        for (const iVector2& c : best) {
            points.emplace_back((float(c.x) + 0.5f) * m_cellSize.x, (float(c.y) + 0.5f) * m_cellSize.y);
        }
    } else {
        AppendCorners(best, points);
    }
    return true;
}

namespace {

// Corners of a cell: 0 top left, 1 top right, 2 bottom left, 3 bottom right.
iVector2 CornerOf(const iVector2& c, int corner)
{
    return {c.x + (corner & 1), c.y + (corner >> 1)};
}

using CornerOrder = std::array<int, 4>;

// Order of a cell's corners from the step that entered it.
CornerOrder OrderForStep(int32_t dx, int32_t dy)
{
    if (dx <= 0 && dy < 0) {
        return {3, 1, 0, 2};
    }
    if ((dx == 0 && dy >= 0) || (dx > 0 && dy > 0)) {
        return {0, 2, 3, 1};
    }
    if (dx > 0 && dy <= 0) {
        return {2, 3, 1, 0};
    }
    return {1, 0, 2, 3};
}

// Order of the first cell's corners from the step that leaves it.
CornerOrder OrderForFirstStep(int32_t dx, int32_t dy)
{
    if (dx < 0 && dy >= 0) {
        return {3, 1, 0, 2};
    }
    if (dx >= 0 && dy > 0) {
        return {1, 0, 2, 3};
    }
    if (dx <= 0 && dy < 0) {
        return {2, 3, 1, 0};
    }
    return {0, 2, 3, 1};
}

} // namespace

void GridPathSearch::AppendCorners(const std::vector<iVector2>& route, std::vector<fpVector2>& points) const
{
    const float w = m_cellSize.x;
    const float h = m_cellSize.y;
    uint32_t emitted = 0;
    iVector2 previous;
    bool havePrevious = false;
    for (size_t i = 0; i < route.size(); ++i) {
        const iVector2 c = route[i];
        CornerOrder order;
        if (!havePrevious) {
            previous = c;
            havePrevious = true;
            if (!m_includeEnds) {
                continue;
            }
            const iVector2 step = i + 1 < route.size() ? route[i + 1] - c : iVector2();
            order = OrderForFirstStep(step.x, step.y);
            emitted = 0;
        } else {
            if (c == previous) {
                continue;
            }
            order = OrderForStep(c.x - previous.x, c.y - previous.y);
            // Corners shared with the previous cell keep their emitted bit.
            uint32_t carried = 0;
            for (int k = 0; k < 4; ++k) {
                if ((emitted & (1u << k)) == 0) {
                    continue;
                }
                for (int m = 0; m < 4; ++m) {
                    if (CornerOf(previous, k) == CornerOf(c, m)) {
                        carried |= 1u << m;
                    }
                }
            }
            emitted = carried;
            previous = c;
        }
        const bool left = IsWall(c.x - 1, c.y);
        const bool up = IsWall(c.x, c.y - 1);
        const bool right = IsWall(c.x + 1, c.y);
        const bool down = IsWall(c.x, c.y + 1);
        const bool wanted[4] = {left || up, up || right, down || left, down || right};
        for (int corner : order) {
            if (wanted[corner] && (emitted & (1u << corner)) == 0) {
                emitted |= 1u << corner;
                const iVector2 p = CornerOf(c, corner);
                points.emplace_back(float(p.x) * w, float(p.y) * h);
            }
            if (m_outputMode == kOutputCornersAndMidpoints) {
                if (corner == 1 && up) {
                    points.emplace_back((float(c.x) + 0.5f) * w, float(c.y) * h);
                } else if (corner == 2 && down) {
                    points.emplace_back((float(c.x) + 0.5f) * w, float(c.y + 1) * h);
                }
            }
        }
    }
}

} // namespace zov
