#pragma once

#include "PathTree.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace zov {

class IGraphMap;
class Path;
struct GraphNode;
struct PathRequest;

// The two searches over one walk graph: a cheapest path to one goal (A*), and a tree of
// everything reachable within a budget (Dijkstra). The search state lives in the graph's
// nodes and the open set here, so searches on one graph must not overlap (main thread).
// A search leaves the nodes' search state clean when it ends.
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
    // The open set: a binary heap of (f, node) with smallest f first, then the smaller
    // address, which is the smaller row-major index within one graph. An improved node
    // is pushed again; its older entries go stale and are skipped when they come up.
    using OpenEntry = std::pair<float, GraphNode*>;
    struct OpenOrder
    {
        bool operator()(const OpenEntry& a, const OpenEntry& b) const;
    };
    void Push(GraphNode* node);
    // The next node to expand, or null when the open set is spent.
    GraphNode* PopOpen();

    // Clears the graph once, then remembers the start; every node a search writes is
    // touched first and cleaned by EndSearch.
    void BeginSearch(GraphNode* start);
    void Touch(GraphNode* node);
    void EndSearch();

    IGraphMap* m_graph;
    std::vector<OpenEntry> m_open;
    std::vector<GraphNode*> m_touched;
    bool m_graphClean = false;
    size_t m_lastTreeSize = 0;
};

} // namespace zov
