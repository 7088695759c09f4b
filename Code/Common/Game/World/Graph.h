#pragma once

#include "iVector2.h"

#include <cstdint>
#include <vector>

namespace zov {

class Graph;
struct GraphNode;
struct PathEdge;

// One edge of the walk graph seen from outside: the edge list of the node it leaves and
// its index there. Stays valid while edges are only appended to that node, and until the
// graph's nodes are replaced.
struct PathCursor
{
    std::vector<PathEdge>* m_edges = nullptr;
    int32_t m_index = -1;

    bool IsValid() const { return m_edges != nullptr; }
    // The edge; only for a valid cursor.
    const PathEdge& GetEdge() const;

    bool operator==(const PathCursor&) const = default;
};

// A move from one node to another. Types 0 to 5 come from the graph builder; type 1 is a
// ladder climb and type 4 a jump back up over a drop. The flags are NavigationFlags bits.
struct PathEdge
{
    GraphNode* m_from = nullptr;
    GraphNode* m_to = nullptr;
    int32_t m_type = 0;
    uint32_t m_flags = 0;

    static constexpr int32_t kLadder = 1;

    // Per axis the sign (-1, 0 or 1) of end tile minus start tile.
    iVector2 GetDirection() const;
};

// One cell of a tile map's walk graph, filled by the builder. Searches keep their own
// state apart (PathFinder), so a node holds only what the graph says.
struct GraphNode
{
    std::vector<PathEdge> m_edges;
    // Bits 0x4, 0x8 and 0x10 mark a node an actor can stand on.
    uint32_t m_kind = 0;
    iVector2 m_cell;    // within the tile map
    iVector2 m_tile;    // world tile: the map's own tile plus the cell
    int32_t m_area = 0; // room index of the cell
    Graph* m_owner = nullptr;
    // NavigationFlags bits of what is on the node now (door, fog, enemy ...).
    uint8_t m_dynamicFlags = 0;
    // Bit 1: a ladder shaft cell without an exit.
    uint8_t m_dynamicFlags2 = 0;
    int32_t m_clearance = 0; // free cells upward, the node included
    uint8_t m_ladder = 0;
};

// How a path search sees a walk graph: a single tile map's graph, or the whole world's
// through the tile map that owns each tile.
class IGraphMap
{
public:
    IGraphMap() = default;
    virtual ~IGraphMap();
    IGraphMap(const IGraphMap&) = delete;
    IGraphMap& operator=(const IGraphMap&) = delete;

    // The node of a tile, or null when the tile has none.
    virtual GraphNode* GetNode(const iVector2& tile) = 0;
    // Appends every graph whose nodes a search may reach, each once. A path finder keeps
    // what it learnt of them while each graph's version stays the same.
    virtual void CollectGraphs(std::vector<Graph*>& out) = 0;
    // A node one can stand on at the tile in a graph other than skip, or null. Where a
    // berthed ship's hull lies over the other ship's door, the linker looks past its own
    // bare cell to it. A single graph has no other: null.
    virtual GraphNode* GetStandableNodeBeyond(const iVector2& tile, const Graph& skip);
};

// A tile map's walk graph: one node per cell of its current layer, row by row, so a
// node's address orders nodes the way y * width + x does. Nodes point at each other and
// at the graph, so a graph never moves or copies. Whoever changes edges (adds, clears
// or reflags them) calls MarkEdgesChanged, so path finders drop what they cached of the
// old ones; Rebuild does so itself.
class Graph : public IGraphMap
{
public:
    Graph() = default;
    // ownerId is the owning tile map's id; it must outlive the graph.
    explicit Graph(const uint32_t* ownerId) : m_ownerId(ownerId) {}
    ~Graph() override;

    // Tiles here are the map's own: (0, 0) is its top-left cell.
    GraphNode* GetNode(const iVector2& tile) override;
    void CollectGraphs(std::vector<Graph*>& out) override;

    // Sets the size and replaces every node with a fresh one without edges, its cell set
    // and its world tile at originTile + cell. Pointers to the old nodes die.
    void Rebuild(const iVector2& size, const iVector2& originTile = {});

    const iVector2& GetSize() const { return m_size; }
    std::vector<GraphNode>& GetNodes() { return m_nodes; }
    const std::vector<GraphNode>& GetNodes() const { return m_nodes; }
    // 0 without an owner.
    uint32_t GetOwnerId() const { return m_ownerId ? *m_ownerId : 0; }

    // Gives the graph a version no graph had before.
    void MarkEdgesChanged();
    // Equal versions mean the same nodes with the same edges.
    uint64_t GetVersion() const { return m_version; }

private:
    std::vector<GraphNode> m_nodes;
    uint64_t m_version = 0;
    iVector2 m_size;
    const uint32_t* m_ownerId = nullptr;
};

} // namespace zov
