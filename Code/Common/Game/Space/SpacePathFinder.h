#pragma once

#include <set>
#include <vector>

namespace zov {

class SpaceMapGraph;
class SpaceMapRules;
class SpaceWorld;
struct SpaceMapNode;

// A route found over the territory's map: the destination first and the first step
// last, the start left out; its cost is the number of edges.
struct SpaceRoute
{
    std::vector<SpaceMapNode*> nodes;
    float cost = 0.0f;
};

// Searches routes over the current map with the passage rules and floods the map to
// mark the known nodes. Writes the nodes' search scratch (parent, cost, closed) and
// their reachable and locked flags; route pointers stay valid until the map's next Load.
//
// Passage: an uncleared mission or a closed gate is entered from an open node, but
// the search goes on from it only into nodes already known; quest-locked nodes are
// never entered. Of two equally short routes the one through nodes earlier in the
// node list is found.
class SpacePathFinder
{
public:
    // The world, and through it the game context's map and campaign, must outlive it.
    // The rules (the controller's and the simulator's) may be null.
    SpacePathFinder(SpaceMapRules* rules, SpaceWorld* world);

    SpacePathFinder(const SpacePathFinder&) = delete;
    SpacePathFinder& operator=(const SpacePathFinder&) = delete;

    // False when the goal cannot be reached (the route is then empty). With a null
    // goal the search visits everything it can reach and returns false. Start and
    // goal must be nodes of the current map.
    bool FindPath(SpaceMapNode* start, SpaceMapNode* goal, SpaceRoute& route);
    // The same search, listing each node's edges by scanning the whole edge list
    // instead of the map's neighbour lists: the measure the neighbour lists are held
    // against (benchmarks, and the tests' check that both agree).
    bool FindPathScanningEdges(SpaceMapNode* start, SpaceMapNode* goal, SpaceRoute& route);

    // Marks start and everything the search reaches from it reachable.
    void Flood(SpaceMapNode& start);
    // A gate keeps its lock; an uncleared mission locks; anything else opens.
    void UpdateLocked(SpaceMapNode& node) const;

private:
    struct OpenOrder
    {
        // By cost, then by place in the node list (nodes live in one vector).
        bool operator()(const SpaceMapNode* lhs, const SpaceMapNode* rhs) const;
    };

    template <class ForEachNeighbour>
    bool Search(SpaceMapNode* start, SpaceMapNode* goal, SpaceRoute& route, ForEachNeighbour&& forEachNeighbour);
    SpaceMapGraph& GetMap() const;

    SpaceWorld* m_world;
    std::set<SpaceMapNode*, OpenOrder> m_open;
};

} // namespace zov
