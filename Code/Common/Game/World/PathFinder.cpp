#include "PathFinder.h"

#include "Graph.h"
#include "NavigationFlags.h"
#include "Path.h"

#include <algorithm>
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

bool PathFinder::OpenOrder::operator()(const OpenEntry& a, const OpenEntry& b) const
{
    // A max-heap of this order pops the smallest f first, then the smaller address.
    if (a.first != b.first) {
        return a.first > b.first;
    }
    return std::greater<const GraphNode*>()(a.second, b.second);
}

void PathFinder::Push(GraphNode* node)
{
    m_open.emplace_back(node->m_f, node);
    std::push_heap(m_open.begin(), m_open.end(), OpenOrder());
}

GraphNode* PathFinder::PopOpen()
{
    // A node whose f fell since it was pushed, or that was expanded, left stale entries.
    while (!m_open.empty()) {
        std::pop_heap(m_open.begin(), m_open.end(), OpenOrder());
        const OpenEntry top = m_open.back();
        m_open.pop_back();
        if (!top.second->m_closed && top.first == top.second->m_f) {
            return top.second;
        }
    }
    return nullptr;
}

void PathFinder::BeginSearch(GraphNode* start)
{
    // Only the first search clears the whole graph; every search after that leaves the
    // nodes it wrote clean again, so a small search costs no pass over a large graph.
    if (!m_graphClean) {
        m_graph->ResetSearch();
        m_graphClean = true;
    }
    m_touched.clear();
    Touch(start);
}

void PathFinder::Touch(GraphNode* node)
{
    if (!node->m_backLink.IsValid() && !node->m_closed && node->m_g == 0.0f && node->m_f == 0.0f) {
        m_touched.push_back(node);
    }
}

void PathFinder::EndSearch()
{
    for (GraphNode* node : m_touched) {
        node->m_backLink = {};
        node->m_closed = false;
        node->m_g = 0.0f;
        node->m_f = 0.0f;
    }
    m_touched.clear();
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
    BeginSearch(start);

    start->m_f = start->m_g + Heuristic(request, *start, *goal);
    Push(start);
    while (GraphNode* n = PopOpen()) {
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
            Touch(m);
            m->m_backLink = {&n->m_edges, static_cast<int32_t>(i)};
            m->m_g = g;
            m->m_f = g + Heuristic(request, *m, *goal);
            Push(m);
        }
    }
    m_open.clear();
    EndSearch();
}

PathTreePtr PathFinder::BuildPathTree(const PathRequest& request)
{
    auto tree = std::make_shared<PathTree>(request, m_graph);
    GraphNode* start = m_graph->GetNode(request.m_start);
    if (start == nullptr) {
        return tree;
    }
    m_open.clear();
    BeginSearch(start);
    // Room for what the last tree reached spares most regrowth of the entry list.
    tree->m_sorted.reserve(m_lastTreeSize);

    start->m_f = start->m_g;
    Push(start);
    while (GraphNode* n = PopOpen()) {
        n->m_closed = true;
        tree->AddEntry(n, n->m_backLink, n->m_g);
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
            Touch(m);
            m->m_backLink = {&n->m_edges, static_cast<int32_t>(i)};
            m->m_g = g;
            m->m_f = g;
            Push(m);
        }
    }
    m_open.clear();
    EndSearch();
    tree->Finish();
    m_lastTreeSize = tree->m_sorted.size();
    return tree;
}

} // namespace zov
