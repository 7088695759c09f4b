#include "BuildTileOutline.h"

#include "OutlineDirection.h"
#include "iVector2.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <unordered_map>

namespace zov {

namespace {

// A maximal run of one cell side, running with the solid part on its right.
struct OutlineEdge
{
    iVector2 m_start;
    iVector2 m_end;
    int32_t m_direction = 0;
    bool m_removed = false;
};

constexpr double kOutlineAngleTolerance = 1e-5;

int32_t GetOutlineLowByte(uint16_t value)
{
    return value & 0xff;
}

// The slope corner code of a solid value; codes that name no slope read as a full cell,
// as the covering rule reads them too.
int32_t GetOutlineCornerCode(uint16_t value)
{
    const int32_t code = (value >> 8) & 0xf;
    return (code == 1 || code == 3 || code == 5 || code == 7) ? code : 0;
}

bool HasOutlineSide(int32_t cornerCode, int32_t direction)
{
    switch (cornerCode) {
    case 1:
        return direction == 2 || direction == 3 || direction == 4;
    case 3:
        return direction == 0 || direction == 3 || direction == 5;
    case 5:
        return direction == 1 || direction == 2 || direction == 7;
    case 7:
        return direction == 0 || direction == 1 || direction == 6;
    default:
        return direction <= 3;
    }
}

// Whether the neighbour across a straight side fills it: a full solid or outside cell,
// or a slope whose full side faces this cell.
bool CoversOutlineSide(uint16_t neighbour, int32_t direction)
{
    if (GetOutlineLowByte(neighbour) == 0) {
        return false;
    }
    const int32_t code = GetOutlineLowByte(neighbour) == 1 ? GetOutlineCornerCode(neighbour) : 0;
    switch (code) {
    case 0:
        return true;
    case 1:
        return direction == 0 || direction == 1;
    case 3:
        return direction == 1 || direction == 2;
    case 5:
        return direction == 0 || direction == 3;
    default: // 7
        return direction == 2 || direction == 3;
    }
}

// The side of cell (x, y) facing that way, in corner coordinates, running clockwise
// around the solid part.
void GetOutlineSideSegment(int32_t x, int32_t y, int32_t direction, iVector2& start, iVector2& end)
{
    switch (direction) {
    case 0:
        start = {x, y + 1}, end = {x, y};
        break;
    case 1:
        start = {x, y}, end = {x + 1, y};
        break;
    case 2:
        start = {x + 1, y}, end = {x + 1, y + 1};
        break;
    case 3:
        start = {x + 1, y + 1}, end = {x, y + 1};
        break;
    case 4:
        start = {x, y + 1}, end = {x + 1, y};
        break;
    case 5:
        start = {x, y}, end = {x + 1, y + 1};
        break;
    case 6:
        start = {x + 1, y}, end = {x, y + 1};
        break;
    default: // 7
        start = {x + 1, y + 1}, end = {x, y};
        break;
    }
}

fpVector2 RotateOutlineVector(const fpVector2& v, double angle)
{
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    return fpVector2(static_cast<float>(v.x * c - v.y * s), static_cast<float>(v.x * s + v.y * c));
}

class TileOutlineBuilder
{
public:
    explicit TileOutlineBuilder(const TileOutlineGrid& grid) : m_grid(grid) {}

    // Sides are first gathered, then merged in the same order: a merge must know every
    // side that ends at the corner it would run through.
    void CollectEdges()
    {
        struct PendingSide
        {
            iVector2 m_cell;
            int32_t m_direction;
        };
        std::vector<PendingSide> sides;
        const int64_t count = static_cast<int64_t>(m_grid.m_width) * m_grid.m_height;
        for (int64_t k = 0; k < count; ++k) {
            const uint16_t value = m_grid.m_cells[static_cast<size_t>(k)];
            if (GetOutlineLowByte(value) != 1) {
                continue;
            }
            const int32_t x = static_cast<int32_t>(k % m_grid.m_width);
            const int32_t y = static_cast<int32_t>(k / m_grid.m_width);
            const int32_t code = GetOutlineCornerCode(value);
            for (int32_t d = 0; d < kOutlineDirectionCount; ++d) {
                if (!HasOutlineSide(code, d)) {
                    continue;
                }
                if (d <= 3) {
                    const iVector2 step = GetOutlineDirectionOffset(d);
                    if (CoversOutlineSide(GetOutlineCell(m_grid, x + step.x, y + step.y), d)) {
                        continue;
                    }
                }
                sides.push_back(PendingSide{{x, y}, d});
                iVector2 start;
                iVector2 end;
                GetOutlineSideSegment(x, y, d, start, end);
                ++m_sidesAtCorner[CornerKey(start)];
                ++m_sidesAtCorner[CornerKey(end)];
            }
        }
        for (const PendingSide& side : sides) {
            AddSegment(side.m_cell, side.m_direction);
        }
        for (size_t id = 0; id < m_edges.size(); ++id) {
            m_edgesFrom[CornerKey(m_edges[id].m_start)].push_back(static_cast<int32_t>(id));
            m_edgesInto[CornerKey(m_edges[id].m_end)].push_back(static_cast<int32_t>(id));
        }
        m_remaining = m_edges.size();
    }

    void ChainOutlineEdges(std::vector<OutlinePolyline>& polylines)
    {
        OutlinePolyline line;
        OutlinePolyline front; // points found backwards, nearest the chain's start last
        bool following = false;
        bool forwards = true;
        int32_t current = -1;
        int32_t first = -1;
        while (m_remaining != 0) {
            if (!following) {
                AppendOutlinePolyline(polylines, front, line);
                while (m_edges[m_nextUnremoved].m_removed) {
                    ++m_nextUnremoved;
                }
                current = static_cast<int32_t>(m_nextUnremoved);
                first = current;
                forwards = true;
                following = true;
            }
            OutlineEdge& edge = m_edges[static_cast<size_t>(current)];
            edge.m_removed = true;
            --m_remaining;
            if (forwards) {
                line.push_back(Scale(edge.m_start));
                const int32_t next = FindNextOutlineEdge(current);
                if (next >= 0) {
                    current = next;
                    continue;
                }
                line.push_back(Scale(edge.m_end));
                current = FindPreviousOutlineEdge(first);
                forwards = false;
                following = current >= 0;
            } else {
                front.push_back(Scale(edge.m_start));
                current = FindPreviousOutlineEdge(current);
                following = current >= 0;
            }
        }
        AppendOutlinePolyline(polylines, front, line);
    }

private:
    static void AppendOutlinePolyline(std::vector<OutlinePolyline>& polylines, OutlinePolyline& front,
                                      OutlinePolyline& line)
    {
        if (line.empty()) {
            return;
        }
        OutlinePolyline whole(front.rbegin(), front.rend());
        whole.insert(whole.end(), line.begin(), line.end());
        polylines.push_back(std::move(whole));
        front.clear();
        line.clear();
    }

    fpVector2 Scale(const iVector2& corner) const
    {
        return fpVector2(static_cast<float>(corner.x) * m_grid.m_cellWidth,
                         static_cast<float>(corner.y) * m_grid.m_cellHeight);
    }

    int64_t CornerKey(const iVector2& corner) const
    {
        return static_cast<int64_t>(corner.y) * (static_cast<int64_t>(m_grid.m_width) + 1) + corner.x;
    }

    int64_t SideKey(const iVector2& corner, int32_t direction) const
    {
        const int64_t corners =
            (static_cast<int64_t>(m_grid.m_width) + 1) * (static_cast<int64_t>(m_grid.m_height) + 1);
        return direction * corners + CornerKey(corner);
    }

    // Whether only the two sides being joined meet at the corner. Where a slope's side
    // also ends there, the joined edge would run through the corner and no chain could
    // turn into the slope's side: edges stay split at such corners.
    bool IsPlainCorner(const iVector2& corner) const
    {
        const auto found = m_sidesAtCorner.find(CornerKey(corner));
        return found != m_sidesAtCorner.end() && found->second == 2;
    }

    // Joins the side to the first edge (by id) of its direction that it extends at either
    // end, else makes a new edge. Sides of one direction never overlap, so at most one
    // edge starts and one ends at a corner: two lookups find what a scan in id order would.
    void AddSegment(const iVector2& cell, int32_t direction)
    {
        iVector2 start;
        iVector2 end;
        GetOutlineSideSegment(cell.x, cell.y, direction, start, end);
        const auto before = IsPlainCorner(end) ? m_edgeByStart.find(SideKey(end, direction)) : m_edgeByStart.end();
        const auto after = IsPlainCorner(start) ? m_edgeByEnd.find(SideKey(start, direction)) : m_edgeByEnd.end();
        const int32_t beforeId = before != m_edgeByStart.end() ? before->second : -1;
        const int32_t afterId = after != m_edgeByEnd.end() ? after->second : -1;
        if (beforeId >= 0 && (afterId < 0 || beforeId < afterId)) {
            m_edgeByStart.erase(before);
            m_edges[static_cast<size_t>(beforeId)].m_start = start;
            m_edgeByStart[SideKey(start, direction)] = beforeId;
            return;
        }
        if (afterId >= 0) {
            m_edgeByEnd.erase(after);
            m_edges[static_cast<size_t>(afterId)].m_end = end;
            m_edgeByEnd[SideKey(end, direction)] = afterId;
            return;
        }
        const int32_t id = static_cast<int32_t>(m_edges.size());
        m_edges.push_back(OutlineEdge{start, end, direction, false});
        m_edgeByStart[SideKey(start, direction)] = id;
        m_edgeByEnd[SideKey(end, direction)] = id;
    }

    // The signed angle of a's outward normal relative to b's: negative turns towards the
    // solid side, positive towards the open side; about +-pi when b reverses a.
    static double GetOutlineTurn(const OutlineEdge& a, const OutlineEdge& b)
    {
        const fpVector2 ua = GetOutlineDirectionVector(a.m_direction);
        const fpVector2 ub = GetOutlineDirectionVector(b.m_direction);
        const fpVector2 relative = RotateOutlineVector(ua, -std::atan2(static_cast<double>(ub.y), ub.x));
        return std::atan2(static_cast<double>(relative.y), relative.x);
    }

    // The edge that follows the edge at its end, whether already chained or not. Where
    // more than one edge leaves the corner (regions touching there), each arriving edge
    // takes the one turning furthest towards the open side, so the outline passes over to
    // the other region at the corner. Around a corner arriving and leaving edges
    // alternate, so this pairs them one to one and a chain never strands an edge.
    int32_t GetOutlineSuccessor(int32_t edgeId) const
    {
        const OutlineEdge& edge = m_edges[static_cast<size_t>(edgeId)];
        const auto found = m_edgesFrom.find(CornerKey(edge.m_end));
        if (found == m_edgesFrom.end()) {
            return -1;
        }
        int32_t best = -1;
        double bestTurn = 0.0;
        for (int32_t id : found->second) {
            const double turn = GetOutlineTurn(edge, m_edges[static_cast<size_t>(id)]);
            if (std::fabs(std::fabs(turn) - std::numbers::pi) <= kOutlineAngleTolerance) {
                continue; // runs straight back
            }
            if (best < 0 || turn > bestTurn + kOutlineAngleTolerance) {
                best = id;
                bestTurn = turn;
            }
        }
        return best;
    }

    // The unchained edge that follows the edge at its end; -1 when there is none.
    int32_t FindNextOutlineEdge(int32_t edgeId) const
    {
        const int32_t next = GetOutlineSuccessor(edgeId);
        return next >= 0 && !m_edges[static_cast<size_t>(next)].m_removed ? next : -1;
    }

    // The unchained edge that the edge follows at its start; -1 when there is none.
    int32_t FindPreviousOutlineEdge(int32_t edgeId) const
    {
        const auto found = m_edgesInto.find(CornerKey(m_edges[static_cast<size_t>(edgeId)].m_start));
        if (found == m_edgesInto.end()) {
            return -1;
        }
        for (int32_t id : found->second) {
            if (!m_edges[static_cast<size_t>(id)].m_removed && GetOutlineSuccessor(id) == edgeId) {
                return id;
            }
        }
        return -1;
    }

    const TileOutlineGrid& m_grid;
    // Edges by id; chained ones stay, marked removed, so ids keep their place.
    std::vector<OutlineEdge> m_edges;
    // While merging: edges by direction and first or last corner.
    std::unordered_map<int64_t, int32_t> m_edgeByStart;
    std::unordered_map<int64_t, int32_t> m_edgeByEnd;
    // How many sides start or end at each corner.
    std::unordered_map<int64_t, int32_t> m_sidesAtCorner;
    // After merging: the edges leaving and arriving at each corner.
    std::unordered_map<int64_t, std::vector<int32_t>> m_edgesFrom;
    std::unordered_map<int64_t, std::vector<int32_t>> m_edgesInto;
    size_t m_remaining = 0;
    size_t m_nextUnremoved = 0;
};

} // namespace

void BuildTileOutline(const TileOutlineGrid& grid, std::vector<OutlinePolyline>& polylines)
{
    if (grid.m_width <= 0 || grid.m_height <= 0 ||
        static_cast<int64_t>(grid.m_cells.size()) < static_cast<int64_t>(grid.m_width) * grid.m_height) {
        return;
    }
    TileOutlineBuilder builder(grid);
    builder.CollectEdges();
    builder.ChainOutlineEdges(polylines);
}

} // namespace zov
