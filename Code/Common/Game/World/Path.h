#pragma once

#include "Graph.h"
#include "iVector2.h"

#include <cstdint>
#include <vector>

namespace zov {

// What a mover asks of a path search. It heads every Path and PathTree.
struct PathRequest
{
    iVector2 m_start;
    iVector2 m_goal; // ignored by the path-tree search
    // Largest path cost that counts.
    float m_budget = 0.0f;
    // NavigationFlags the mover may not use, on edges or on a node's dynamic flags.
    // A set holding the air bit marks a ground mover.
    uint32_t m_forbidden = 0;
    // Largest height, in tiles, a jump edge (type 4) may climb.
    int32_t m_jumpHeight = 0;
    // The caller's own; no search reads or copies it.
    uint8_t m_marker = 0;
};

// The end node of one path edge.
struct PathNode
{
    GraphNode* m_node = nullptr;
    // 1 when a door closes again once this step is left; m_doorId names the door.
    int32_t m_value = 0;
    uint32_t m_doorId = 0;
};

// A searched path: its request, its edges (references into the graph's edge lists) with
// the end node of each, and the sum of their costs. Valid until the graph is rebuilt.
class Path
{
public:
    // The cost of moving along edge for a mover of this request: a ladder by its height
    // (1 to 3), a ground mover 1 a step, a flyer the distance in tile widths.
    static float GetEdgeCost(const PathRequest& request, const PathEdge& edge);

    // Empties both lists and zeroes the request and the cost.
    void Clear();
    // Appends the edge and its end node and adds its cost for this path's request.
    void AppendEdge(const PathCursor& edge);
    // The cost again, as the sum of the edge costs.
    void UpdateCost();
    // Whether any node of the path has dynamic flags that meet flags.
    bool HasNodeWithFlags(uint32_t flags) const;
    bool IsEmpty() const { return m_nodes.empty(); }

    PathRequest m_request;
    std::vector<PathCursor> m_edges;
    std::vector<PathNode> m_nodes;
    float m_cost = 0.0f;
    // While set the walker does not advance (it lands, jumps, is hit or held).
    bool m_wait = false;
};

} // namespace zov
