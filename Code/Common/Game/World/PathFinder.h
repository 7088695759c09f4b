#pragma once

#include "PathTree.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace zov {

class IGraphMap;
class Path;
class WalkArcs;
struct GraphNode;
struct PathRequest;

// The two searches over one walk graph: a cheapest path to one goal (A*), and a tree of
// everything reachable within a budget (Dijkstra). Among open nodes of equal f the one
// at the smaller address (the smaller row-major index within one graph) goes first.
// The finder keeps each mover's edge lists (WalkArcs) and its search state in arrays
// indexed by node number, so searches on one graph must not overlap (main thread).
class PathFinder
{
public:
    // The graph is not owned and must outlive the finder.
    explicit PathFinder(IGraphMap* graph);
    ~PathFinder();
    PathFinder(const PathFinder&) = delete;
    PathFinder& operator=(const PathFinder&) = delete;

    // Cheapest path from the request's start tile to its goal tile, its edges listed
    // from the goal back toward the start and only those ending within the budget. A
    // start or goal without a node leaves out untouched; an unreachable goal leaves it
    // with the request only (an empty node list means no path).
    void FindPath(const PathRequest& request, Path& out);
    // Every node reachable from the start tile within the budget; no entries when the
    // start tile has no node. The tree may be one this finder made before and nobody
    // holds any more.
    PathTreePtr BuildPathTree(const PathRequest& request);

private:
    // One search's state of a node: unseen, open (reached) or closed (expanded), by the
    // search's stamp; its cost so far and the edge that reached it.
    struct Back
    {
        uint32_t from;
        uint32_t edge;
    };
    // Makes the arrays fit the numbering and starts a new stamp.
    void BeginSearch();
    void Grow();
    bool IsSeen(uint32_t node) const { return m_mark[node] >= m_openMark; }
    bool IsClosed(uint32_t node) const { return m_mark[node] == m_openMark + 1; }
    PathCursor BackLinkOf(uint32_t node) const;

    // The open set of a flyer: a binary heap of (f, node) keys with the smallest f
    // first, then the smaller node number. An improved node is pushed again; its older
    // entries go stale and are skipped when they come up.
    void Push(float f, uint32_t node);
    uint32_t PopOpen();

    // The open set of a ground mover, whose every step costs 1 (2 or 3 up a long
    // ladder) and whose estimate is 0: one bucket per cost, four in a ring. A bucket is
    // complete before its turn comes, so sorting it once gives the heap's order.
    void PushBucket(float g, uint32_t node)
    {
        m_buckets[static_cast<uint32_t>(g) & 3u].push_back(node);
        ++m_bucketEntries;
    }
    uint32_t PopBucket()
    {
        do {
            const std::vector<uint32_t>& bucket = m_buckets[m_bucketCost & 3u];
            while (m_bucketAt < bucket.size()) {
                const uint32_t node = bucket[m_bucketAt++];
                --m_bucketEntries;
                if (!IsClosed(node)) {
                    return node;
                }
            }
        } while (NextBucket());
        return UINT32_MAX; // no node left
    }
    // Empties the spent bucket and sorts the next; false when nothing is left.
    bool NextBucket();
    // The open set of the mover's kind.
    template <bool Ground>
    void PushNext(float f, uint32_t node);
    template <bool Ground>
    uint32_t PopNext();
    // The start: reached at no cost, by no edge.
    void OpenStart(uint32_t start);

    // The search loop of both: a path to the goal, or a tree of everything within the
    // budget (the goal then unused).
    template <bool Ground, bool Tree, class Mover>
    void Search(const PathRequest& request, uint32_t start, uint32_t goal, Mover& mover, PathTree* tree);
    // A pooled tree nobody else holds, or a new one.
    PathTreePtr AcquireTree(const PathRequest& request);

    IGraphMap* m_graph;
    std::unique_ptr<WalkArcs> m_arcsOwned;
    WalkArcs& m_arcs;

    std::vector<uint32_t> m_mark;
    std::vector<float> m_g;
    std::vector<Back> m_back;
    uint32_t m_openMark = 0;

    std::vector<uint64_t> m_open;
    std::vector<uint32_t> m_buckets[4];
    uint32_t m_bucketCost = 0;
    size_t m_bucketAt = 0;
    size_t m_bucketEntries = 0;

    std::vector<PathTreePtr> m_treePool;
};

} // namespace zov
