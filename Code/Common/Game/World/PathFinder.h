#pragma once

#include "PathTree.h"

#include <set>

namespace zov {

class IGraphMap;
class Path;
struct GraphNode;
struct PathRequest;

// The two searches over one walk graph: a cheapest path to one goal (A*), and a tree of
// everything reachable within a budget (Dijkstra). The search state lives in the graph's
// nodes and the open set here, so searches on one graph must not overlap (main thread).
class PathFinder
{
public:
    // The graph is not owned and must outlive the finder.
    explicit PathFinder(IGraphMap* graph) : m_graph(graph) {}

    // Cheapest path from the request's start tile to its goal tile, its edges listed
    // from the goal back toward the start and only those ending within the budget. A
    // start or goal without a node leaves out untouched; an unreachable goal leaves it
    // with the request only (an empty node list means no path).
    void FindPath(const PathRequest& request, Path& out);
    // Every node reachable from the start tile within the budget; no entries when the
    // start tile has no node.
    PathTreePtr BuildPathTree(const PathRequest& request);

private:
    // Smallest f first, then the smaller address, which is the smaller row-major index
    // within one graph. A node's f must not change while it is in the set.
    struct OpenOrder
    {
        bool operator()(const GraphNode* a, const GraphNode* b) const;
    };

    IGraphMap* m_graph;
    std::set<GraphNode*, OpenOrder> m_open;
};

} // namespace zov
