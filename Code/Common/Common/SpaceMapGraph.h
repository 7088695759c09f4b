#pragma once

#include "TerritoryDefinition.h"
#include "fpRect.h"
#include "fpVector2.h"

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pugi {
class xml_node;
}

namespace zov {

// Joins two nodes in both directions; the ids need not name any node.
struct SpaceMapEdge
{
    int32_t first = 0;
    int32_t second = 0;
};

// A place on a territory's map. The first five fields come from the map file, the
// rest is run-time state written by the map rules, the path finder and the visuals.
struct SpaceMapNode
{
    int32_t id = 0;
    fpVector2 position{0.0f, 0.0f};
    std::string name;
    // Current encounter, after quest replacement; empty = none.
    std::string encounter;
    // Reputation needed to pass the gate; 0 = no gate.
    int32_t requiredReputation = 0;
    // Path finder scratch.
    SpaceMapNode* parent = nullptr;
    float cost = 0.0f;
    bool closed = false;
    bool isTarvoMission = false;
    bool locked = true;
    bool questLocked = false;
    bool reachable = false;
    bool pointerShown = false;
    bool requiresReputation = false;
    // All zero until the node's character is drawn.
    fpRect characterBounds{};
    // The encounter as read; the map rules restore encounter from it.
    std::string fileEncounter;
};

// The merged graph of one territory's map files ("SpaceMaps/<map>.ge" and every
// "SpaceMaps/<map>_*.ge"), its id index and the current territory's exits.
//
// Node pointers (FindNode, the index, parent links) stay valid until the next Load
// or Read; Read may grow the node list, so the index is rebuilt only by Load.
class SpaceMapGraph
{
public:
    using ExitDestination = TerritoryDefinition::ExitDestination;

    SpaceMapGraph() = default;
    SpaceMapGraph(const SpaceMapGraph&) = delete;
    SpaceMapGraph& operator=(const SpaceMapGraph&) = delete;

    // Reads the base file and then the variant files in name order. A base file that
    // cannot be read or any file that does not parse throws the XML loader's
    // AssertReleaseError and leaves the graph empty. The exit map keeps its entries
    // (BuildExits refills it).
    void Load(const std::string& mapName);

    // Merges one file's nodes and edges into the lists (the id index is not touched).
    // The file name only labels the log's reports.
    void Read(const pugi::xml_node& root, std::string_view fileName = {});
    // A node naming an unknown encounter is logged with the file and its id and kept
    // without an encounter.
    static void ReadNode(SpaceMapNode& node, const pugi::xml_node& element, std::string_view fileName = {});

    // Through the id index; null when absent. With duplicate ids the later node wins.
    SpaceMapNode* FindNode(int32_t id) const;
    // The first node in list order with that name; null when none.
    SpaceMapNode* FindNodeByName(const std::string& name);
    // Edges touching id, in edge-list order.
    std::vector<SpaceMapEdge> GetEdges(int32_t id) const;
    // Edges whose first end is id.
    std::vector<SpaceMapEdge> GetEdgesFrom(int32_t id) const;
    // The node at the edge's other end from node; null when that id names no node.
    SpaceMapNode* GetOtherEnd(const SpaceMapNode& node, const SpaceMapEdge& edge) const;

    // Keys each exit by the id of its FromNode; later records replace earlier ones,
    // records naming no node are skipped. Existing entries stay.
    void BuildExits(const std::vector<ExitDestination>& exits);
    const ExitDestination* FindExit(int32_t nodeId) const;
    // The node of the first exit (lowest node id first) leading to territory; with
    // fallback, the first exit's node when none leads there.
    SpaceMapNode* FindExitNodeTo(const std::string& territory, bool fallback) const;

    const std::string& GetMapName() const { return m_mapName; }
    std::vector<SpaceMapNode>& GetNodes() { return m_nodes; }
    const std::vector<SpaceMapNode>& GetNodes() const { return m_nodes; }
    const std::vector<SpaceMapEdge>& GetEdgeList() const { return m_edges; }
    int32_t GetNodeCount() const { return m_nodeCount; }
    const std::map<int32_t, ExitDestination>& GetExits() const { return m_exits; }

    // Each node's neighbours as positions in the node list, built with the id index:
    // the other ends of the node's edges in edge-list order, as GetOtherEnd finds
    // them, ends that name no node left out. Empty for a position the last Load did
    // not index (a node that a later Read added).
    std::span<const uint32_t> GetNeighbours(size_t nodeIndex) const;

private:
    void RebuildIndex();
    void RebuildNeighbours();

    std::vector<SpaceMapEdge> m_edges;
    std::string m_mapName;
    std::vector<SpaceMapNode> m_nodes;
    int32_t m_nodeCount = 0;
    // Ordered, so the fallback exit does not depend on the hash layout.
    std::map<int32_t, ExitDestination> m_exits;
    std::unordered_map<int32_t, SpaceMapNode*> m_nodeIndex;
    // Neighbours of node i are m_neighbours[m_neighbourStart[i] .. m_neighbourStart[i + 1]).
    std::vector<uint32_t> m_neighbourStart;
    std::vector<uint32_t> m_neighbours;
};

} // namespace zov
