#pragma once

#include "PathTree.h"

#include <bit>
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
    // search's stamp; its cost so far and the edge that reached it. Kept together, as a
    // step reads and writes them all at once.
    struct NodeState
    {
        uint32_t mark;
        float g;
        uint32_t from;
        uint32_t edge;
    };
    // Makes the arrays fit the numbering and starts a new stamp.
    void BeginSearch();
    void Grow();
    bool IsSeen(uint32_t node) const { return m_state[node].mark >= m_openMark; }
    bool IsClosed(uint32_t node) const { return m_state[node].mark == m_openMark + 1; }
    PathCursor BackLinkOf(uint32_t node) const;

    // The open set of a flyer: (f, node) keys, the smallest f first, then the smaller
    // node number, in buckets of a quarter cost unit by f. Only the current bucket is in
    // order: sorted when its turn comes, with a small heap beside it for keys that fall
    // into it or below it later (an A* estimate may lower f; a step cheaper than a
    // quarter). Every key in a later bucket is larger than every key in the current one, so
    // the smaller of its two fronts is the smallest key of all. An improved node is
    // pushed again; its older entries go stale and are skipped when they come up.
    void Push(float f, uint32_t node)
    {
        // f's bits above the node number: costs and estimates are never negative, and
        // the bits of non-negative floats order as the floats do.
        const uint64_t key = (static_cast<uint64_t>(std::bit_cast<uint32_t>(f)) << 32) | node;
        const uint32_t b = FlyBucketOf(f);
        if (b > m_flyCurrent && b < m_flyBuckets.size()) [[likely]] {
            m_flyBuckets[b].push_back(key);
            ++m_flyEntries;
            m_flyHighest = b > m_flyHighest ? b : m_flyHighest;
            return;
        }
        PushAside(b, key);
    }
    uint32_t PopOpen()
    {
        // A node improved since it was pushed, or expanded, left stale entries behind;
        // the improved entry always comes up first.
        for (;;) {
            const std::vector<uint64_t>& bucket = m_flyBuckets[m_flyCurrent];
            uint64_t key = 0;
            if (!m_flyLate.empty()) {
                key = TakeSmallerFront();
            } else if (m_flyAt < bucket.size()) {
                key = bucket[m_flyAt++];
            } else if (NextFlyBucket()) {
                continue;
            } else {
                return UINT32_MAX; // no node left
            }
            const auto node = static_cast<uint32_t>(key);
            if (!IsClosed(node)) {
                return node;
            }
        }
    }
    // A flyer's f in quarter cost units: its bucket. Keys past the last bucket (and a
    // NaN) share that one, which is sorted whole when its turn comes.
    static constexpr uint32_t kFlyBucketCount = 1u << 14;
    static uint32_t FlyBucketOf(float f)
    {
        const float quarters = f * 4.0f;
        return quarters < static_cast<float>(kFlyBucketCount - 1) ? static_cast<uint32_t>(quarters)
                                                                  : kFlyBucketCount - 1;
    }
    // A key for the current bucket or one before it (into the heap beside it), or for a
    // bucket not made yet.
    void PushAside(uint32_t bucket, uint64_t key);
    // Takes the smaller of the current bucket's next key and the heap's smallest.
    uint64_t TakeSmallerFront();
    // Empties the spent bucket and sorts the next; false when nothing is left.
    bool NextFlyBucket();
    // The start's bucket is the first current one.
    void StartFlyer(float f);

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
            const uint32_t* at = m_buckets[m_bucketCost & 3u].data();
            const size_t size = m_buckets[m_bucketCost & 3u].size();
            while (m_bucketAt < size) {
                const uint32_t node = at[m_bucketAt++];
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

    std::vector<NodeState> m_state;
    uint32_t m_openMark = 0;

    std::vector<std::vector<uint64_t>> m_flyBuckets;
    std::vector<uint64_t> m_flyLate;
    uint32_t m_flyCurrent = 0;
    uint32_t m_flyHighest = 0;
    size_t m_flyAt = 0;
    size_t m_flyEntries = 0; // in the buckets after the current one
    std::vector<uint32_t> m_buckets[4];
    uint32_t m_bucketCost = 0;
    size_t m_bucketAt = 0;
    size_t m_bucketEntries = 0;

    std::vector<PathTreePtr> m_treePool;
};

} // namespace zov
