#include "PathFinder.h"

#include "Graph.h"
#include "NavigationFlags.h"
#include "Path.h"

#include <cmath>
#include <cstdlib>
#include <functional>

namespace zov {

namespace {

constexpr int32_t kJumpUpEdge = 4;

enum class EdgeUse
{
    Use,
    Skip,
    SkipRest,
};

// The checks both searches make before costing an edge.
EdgeUse CheckEdge(const PathRequest& request, const PathEdge& edge)
{
    if ((edge.m_flags & request.m_forbidden) != 0) {
        // The builder lists flying moves last, so a forbidden one ends the node's list.
        return (edge.m_flags & NavigationFlags::kAir) != 0 ? EdgeUse::SkipRest : EdgeUse::Skip;
    }
    if (edge.m_type == kJumpUpEdge && std::abs(edge.m_to->m_tile.y - edge.m_from->m_tile.y) > request.m_jumpHeight) {
        return EdgeUse::Skip;
    }
    const GraphNode& to = *edge.m_to;
    if (to.m_closed || (to.m_dynamicFlags & request.m_forbidden) != 0) {
        return EdgeUse::Skip;
    }
    return EdgeUse::Use;
}

float Heuristic(const PathRequest& request, const GraphNode& node, const GraphNode& goal)
{
    if ((request.m_forbidden & NavigationFlags::kAir) != 0) {
        return 0.0f;
    }
    const float dx = static_cast<float>(goal.m_tile.x - node.m_tile.x);
    const float dy = 0.5f * static_cast<float>(goal.m_tile.y - node.m_tile.y);
    return std::sqrt(dx * dx + dy * dy);
}

// A node is open when something reached it and it has not been expanded yet; the start
// is expanded first, before anything could reach it.
bool IsOpen(const GraphNode& node)
{
    return node.m_backLink.IsValid() && !node.m_closed;
}

} // namespace

bool PathFinder::OpenOrder::operator()(const GraphNode* a, const GraphNode* b) const
{
    if (a->m_f != b->m_f) {
        return a->m_f < b->m_f;
    }
    return std::less<const GraphNode*>()(a, b);
}

void PathFinder::FindPath(const PathRequest& request, Path& out)
{
    GraphNode* start = m_graph->GetNode(request.m_start);
    GraphNode* goal = m_graph->GetNode(request.m_goal);
    if (start == nullptr || goal == nullptr) {
        return;
    }
    out.Clear();
    out.m_request = request;
    out.m_request.m_marker = 0;
    m_open.clear();
    m_graph->ResetSearch();

    start->m_f = start->m_g + Heuristic(request, *start, *goal);
    m_open.insert(start);
    while (!m_open.empty()) {
        GraphNode* n = *m_open.begin();
        m_open.erase(m_open.begin());
        if (n == goal) {
            for (GraphNode* m = goal; m->m_backLink.IsValid(); m = m->m_backLink.GetEdge().m_from) {
                if (m->m_g <= request.m_budget) {
                    out.AppendEdge(m->m_backLink);
                }
            }
            break;
        }
        n->m_closed = true;
        for (size_t i = 0; i < n->m_edges.size(); ++i) {
            const PathEdge& edge = n->m_edges[i];
            const EdgeUse use = CheckEdge(request, edge);
            if (use == EdgeUse::SkipRest) {
                break;
            }
            if (use == EdgeUse::Skip) {
                continue;
            }
            GraphNode* m = edge.m_to;
            const float g = n->m_g + Path::GetEdgeCost(request, edge);
            const bool open = IsOpen(*m);
            if (open && m->m_g <= g) {
                continue;
            }
            if (open) {
                m_open.erase(m);
            }
            m->m_backLink = {&n->m_edges, static_cast<int32_t>(i)};
            m->m_g = g;
            m->m_f = g + Heuristic(request, *m, *goal);
            m_open.insert(m);
        }
    }
    m_open.clear();
}

PathTreePtr PathFinder::BuildPathTree(const PathRequest& request)
{
    auto tree = std::make_shared<PathTree>(request, m_graph);
    GraphNode* start = m_graph->GetNode(request.m_start);
    if (start == nullptr) {
        return tree;
    }
    m_open.clear();
    m_graph->ResetSearch();

    start->m_f = start->m_g;
    m_open.insert(start);
    while (!m_open.empty()) {
        GraphNode* n = *m_open.begin();
        m_open.erase(m_open.begin());
        n->m_closed = true;
        PathTree::Entry entry;
        entry.m_node = n;
        entry.m_backLink = n->m_backLink;
        entry.m_cost = n->m_g;
        tree->AddEntry(entry);
        for (size_t i = 0; i < n->m_edges.size(); ++i) {
            const PathEdge& edge = n->m_edges[i];
            const EdgeUse use = CheckEdge(request, edge);
            if (use == EdgeUse::SkipRest) {
                break;
            }
            if (use == EdgeUse::Skip) {
                continue;
            }
            GraphNode* m = edge.m_to;
            const float g = n->m_g + Path::GetEdgeCost(request, edge);
            if (g > request.m_budget) {
                continue;
            }
            const bool open = IsOpen(*m);
            if (open && g >= m->m_g) {
                continue;
            }
            if (open) {
                m_open.erase(m);
            }
            m->m_backLink = {&n->m_edges, static_cast<int32_t>(i)};
            m->m_g = g;
            m->m_f = g;
            m_open.insert(m);
        }
    }
    tree->Finish();
    return tree;
}

} // namespace zov
