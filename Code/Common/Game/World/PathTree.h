#pragma once

#include "Graph.h"
#include "Path.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace zov {

class IDebugDraw;

// Everything a path-tree search reached within its budget, with the cheapest way there.
// It copies what it needs out of the search, so later searches leave it valid; it dies
// with the graph's nodes (a rebuild). Shared through PathTreePtr; the finder that made
// it may refill it once nobody else holds it.
class PathTree
{
public:
    // Something usable from a range entry: the object and the tile to stand on.
    struct Interaction
    {
        uint32_t m_objectId = 0;
        iVector2 m_tile;
    };

    // One reached node: the edge that reached it (invalid for the start) and the cost.
    // The movement range marks the rest; a plain search leaves them empty.
    struct Entry
    {
        GraphNode* m_node = nullptr;
        PathCursor m_backLink;
        float m_cost = 0.0f;
        uint32_t m_coverBits = 0;
        int32_t m_coverRight = 0;
        int32_t m_coverLeft = 0;
        uint32_t m_rangeFlags = 0;
        std::vector<Interaction> m_interactions;
    };

    // The graph is not owned and must outlive the tree.
    PathTree(const PathRequest& request, IGraphMap* graph);

    // Clears out and gives it this tree's request, then the cheapest path to the tile's
    // node, its edges running from that node back toward the start; false (out left
    // with only the request) when the tile has no node or it was not reached.
    bool BuildPath(const iVector2& tile, Path& out) const;
    // Copies the node's entry; false when it was not reached.
    bool GetPathTo(const GraphNode* node, Entry& info) const;
    bool GetPathToTile(const iVector2& tile, Entry& info) const;
    bool IsReached(const iVector2& tile) const;
    // The node's entry for marking, or null when it was not reached.
    Entry* FindEntry(const GraphNode* node);
    const Entry* FindEntry(const GraphNode* node) const;
    // Whether anything beyond the start was reached.
    bool HasMoreThanOneEntry() const { return m_sorted.size() > 1; }

    const PathRequest& GetRequest() const { return m_request; }
    // Every entry, cheapest first.
    const std::vector<Entry>& GetEntries() const { return m_sorted; }
    std::vector<Entry>& GetEntries() { return m_sorted; }

    // Each entry as a red 120 x 60 outline at its tile with its cost written inside.
    void DebugDraw(IDebugDraw& draw, float lifetime = 0.0f) const;

private:
    // The search fills the tree: emptied for a new request, entries in reaching order,
    // then sorted.
    friend class PathFinder;
    void Reset(const PathRequest& request, IGraphMap* graph);
    void AddEntry(GraphNode* node, const PathCursor& backLink, float cost)
    {
        // A search reaches each node once, as a rule cheapest first.
        m_inOrder = m_inOrder && !(cost < m_lastCost);
        m_lastCost = cost;
        Entry& entry = m_sorted.emplace_back();
        entry.m_node = node;
        entry.m_backLink = backLink;
        entry.m_cost = cost;
    }
    void Finish();
    // Index of the node's entry in m_sorted, or kNoEntry.
    uint32_t IndexOf(const GraphNode* node) const;
    // The tile index, made at the first lookup: many trees are only walked in order.
    void BuildTileIndex() const;

    static constexpr uint32_t kNoEntry = UINT32_MAX;

    PathRequest m_request;
    IGraphMap* m_graph = nullptr;
    std::vector<Entry> m_sorted;
    // Whether the entries came in cheapest first, so Finish has nothing to sort.
    bool m_inOrder = true;
    float m_lastCost = 0.0f;
    // Entry index by tile over the box of the reached tiles, row by row: one flat array
    // instead of a node-keyed map, as lookups run per edge in the range marking. Made
    // by the first lookup after the search.
    mutable bool m_tileIndexMade = false;
    mutable std::vector<uint32_t> m_byTile;
    mutable iVector2 m_boxOrigin;
    mutable int32_t m_boxWidth = 0;
    mutable int32_t m_boxHeight = 0;
    // Entries whose tile slot another node already took (overlapping tile maps).
    mutable std::vector<uint32_t> m_sharedTiles;
};

using PathTreePtr = std::shared_ptr<PathTree>;

} // namespace zov
