#pragma once

#include "Graph.h"
#include "iVector2.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace zov {

struct PathRequest;

// Private to PathFinder, which defines it in its source.
//
// The walk graph as a path search wants it: every node of the map's graphs numbered
// densely in address order (so comparing numbers compares addresses, which the
// searches' tie-breaking relies on), and for each mover the edges it may take out of
// each node with their costs, flattened into one array. A mover is its forbidden set and
// jump height; its edge lists are made the first time a search leaves a node and kept
// until a graph's version changes (Sync then starts afresh) or the node's edge list
// grows or moves. Node dynamic flags change all the time and are not kept here: a
// search reads them from the node.
class WalkArcs
{
public:
    WalkArcs() = default;
    // Movers point back at their owner.
    WalkArcs(const WalkArcs&) = delete;
    WalkArcs& operator=(const WalkArcs&) = delete;

    static constexpr uint32_t kNoNode = UINT32_MAX;

    // One edge a mover may take: the end node's number, the cost, and the edge's index
    // in its start node's list (for the path's cursor).
    struct Arc
    {
        uint32_t to;
        float cost;
        uint32_t edge;
    };

    struct ArcRange
    {
        const Arc* begin;
        const Arc* end;
    };

    // The edges of one mover, made node by node as searches reach them.
    class Mover
    {
    public:
        Mover(WalkArcs& owner, uint32_t forbidden, int32_t jumpHeight);

        bool Matches(uint32_t forbidden, int32_t jumpHeight) const
        {
            return m_forbidden == forbidden && m_jumpHeight == jumpHeight;
        }
        // The arcs out of a node; valid until the next call.
        ArcRange ArcsOf(uint32_t node)
        {
            const Slot& slot = m_slots[node];
            const GraphNode& graphNode = *m_owner->m_nodes[node];
            if (slot.edges != graphNode.m_edges.data() || slot.edgeCount != graphNode.m_edges.size() ||
                slot.begin == kNotMade) [[unlikely]] {
                Make(node);
            }
            const Arc* arcs = m_arcs.data();
            return {arcs + m_slots[node].begin, arcs + m_slots[node].end};
        }
        // Room for nodes numbered since this mover was made.
        void Grow(size_t nodeCount);

        uint64_t m_lastUse = 0;

    private:
        static constexpr uint32_t kNotMade = UINT32_MAX;
        struct Slot
        {
            uint32_t begin = kNotMade;
            uint32_t end = kNotMade;
            // The edge list the arcs were made from.
            const PathEdge* edges = nullptr;
            size_t edgeCount = 0;
        };
        void Make(uint32_t node);

        WalkArcs* m_owner;
        uint32_t m_forbidden;
        int32_t m_jumpHeight;
        std::vector<Slot> m_slots;
        std::vector<Arc> m_arcs;
    };

    // Brings the numbering up to the map's graphs as they are now; when any graph was
    // added, dropped, rebuilt or had its edges changed, everything is made anew.
    void Sync(IGraphMap& map);
    // The mover of a request, made when new; the least recently used one goes when too
    // many are kept.
    Mover& GetMover(const PathRequest& request);

    uint32_t IndexOf(const GraphNode* node);
    GraphNode* NodeAt(uint32_t index) const { return m_nodes[index]; }
    // Every node by number; valid until a node is numbered.
    GraphNode* const* GetNodes() const { return m_nodes.data(); }
    const iVector2& TileAt(uint32_t index) const { return m_tiles[index]; }
    size_t GetNodeCount() const { return m_nodes.size(); }

private:
    struct Span
    {
        Graph* graph;
        GraphNode* first;
        size_t count;
        uint64_t version;
        uint32_t offset;
    };
    // Numbers a node outside every graph of the map (an edge into a graph the map does
    // not list); such nodes come after all others.
    uint32_t AddStray(GraphNode* node);

    std::vector<Span> m_spans;
    std::vector<Graph*> m_collected;
    std::vector<GraphNode*> m_nodes;
    // The node's world tile: the flyer's estimate reads it for every node it reaches.
    std::vector<iVector2> m_tiles;
    std::unordered_map<const GraphNode*, uint32_t> m_strays;
    std::vector<Mover> m_movers;
    uint64_t m_useClock = 0;
};

} // namespace zov
