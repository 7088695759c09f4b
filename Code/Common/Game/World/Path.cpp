/*
 * Prices single moves and keeps a path's edges, end nodes and running cost in step. AppendEdge
 * grows both lists together, one node per edge, pricing by the stored request, so the request must
 * be set first. UpdateCost sums the edges afresh.
 */
#include "Path.h"

#include "NavigationFlags.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace zov {

float Path::GetEdgeCost(const PathRequest& request, const PathEdge& edge)
{
    const iVector2 delta = edge.m_to->m_tile - edge.m_from->m_tile;
    if (edge.m_type == PathEdge::kLadder) {
        // Every five rows of ladder cost one more, up to three.
        const int32_t k = (std::abs(delta.y) - 1) / 5 + 1;
        return static_cast<float>(std::clamp(k, 1, 3));
    }
    if ((request.m_forbidden & NavigationFlags::kAir) != 0) {
        return 1.0f;
    }
    // A tile is twice as wide as high.
    const float dx = static_cast<float>(delta.x);
    const float dy = 0.5f * static_cast<float>(delta.y);
    return std::sqrt(dx * dx + dy * dy);
}

void Path::Clear()
{
    // m_wait keeps its value.
    m_request = {};
    m_edges.clear();
    m_nodes.clear();
    m_cost = 0.0f;
}

void Path::AppendEdge(const PathCursor& edge)
{
    const PathEdge& e = edge.GetEdge();
    m_edges.push_back(edge);
    m_nodes.push_back({e.m_to, 0});
    m_cost += GetEdgeCost(m_request, e);
}

void Path::UpdateCost()
{
    m_cost = 0.0f;
    for (const PathCursor& edge : m_edges) {
        m_cost += GetEdgeCost(m_request, edge.GetEdge());
    }
}

bool Path::HasNodeWithFlags(uint32_t flags) const
{
    // False for an empty path.
    return std::any_of(m_nodes.begin(), m_nodes.end(),
                       [flags](const PathNode& n) { return (n.m_node->m_dynamicFlags & flags) != 0; });
}

} // namespace zov
