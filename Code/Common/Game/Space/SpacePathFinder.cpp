/*
 * Runs one shared search for both routes and floods, expanding the cheapest open node first. The
 * search state lives in the map's nodes and is reset at the start of each search, so two searches
 * cannot overlap. Lock and reachable flags outlast it and steer later searches, which is why
 * flooding comes before routes through locked nodes.
 */
#include "SpacePathFinder.h"

#include "GameContext.h"
#include "LocationState.h"
#include "Persistent.h"
#include "SpaceMapGraph.h"
#include "SpaceMapRules.h"
#include "SpaceWorld.h"

namespace zov {

SpacePathFinder::SpacePathFinder(SpaceMapRules* /*rules*/, SpaceWorld* world) : m_world(world) {}

// The set finds its entries through this order, so a node's cost must not change while it is in
// the set.
bool SpacePathFinder::OpenOrder::operator()(const SpaceMapNode* lhs, const SpaceMapNode* rhs) const
{
    if (lhs->cost != rhs->cost) {
        return lhs->cost < rhs->cost;
    }
    return lhs < rhs;
}

SpaceMapGraph& SpacePathFinder::GetMap() const
{
    return m_world->GetGameContext()->GetSpaceMap();
}

void SpacePathFinder::UpdateLocked(SpaceMapNode& node) const
{
    if (node.requiresReputation) {
        return;
    }
    if (node.isTarvoMission && !node.encounter.empty()) {
        const std::string_view location = SpaceMapRules::GetLocationName(node.encounter);
        node.locked = !m_world->GetGameContext()->GetCampaign().GetLocationState(location).m_conversationsSeen;
        return;
    }
    node.locked = false;
}

// The null goal never matches a node, so the search runs until the open set is empty; its false
// result is expected and the route is discarded.
void SpacePathFinder::Flood(SpaceMapNode& start)
{
    start.reachable = true;
    UpdateLocked(start);
    SpaceRoute route;
    FindPath(&start, nullptr, route);
}

bool SpacePathFinder::FindPath(SpaceMapNode* start, SpaceMapNode* goal, SpaceRoute& route)
{
    SpaceMapGraph& map = GetMap();
    SpaceMapNode* const nodes = map.GetNodes().data();
    return Search(start, goal, route, [&map, nodes](const SpaceMapNode& node, auto&& visit) {
        // Neighbour lists go by index in the node vector, not by node id; the pointer difference
        // gives that index.
        for (const uint32_t neighbour : map.GetNeighbours(static_cast<size_t>(&node - nodes))) {
            visit(nodes[neighbour]);
        }
    });
}

bool SpacePathFinder::FindPathScanningEdges(SpaceMapNode* start, SpaceMapNode* goal, SpaceRoute& route)
{
    const SpaceMapGraph& map = GetMap();
    return Search(start, goal, route, [&map](const SpaceMapNode& node, auto&& visit) {
        for (const SpaceMapEdge& edge : map.GetEdges(node.id)) {
            if (SpaceMapNode* other = map.GetOtherEnd(node, edge)) {
                visit(*other);
            }
        }
    });
}

template <class ForEachNeighbour>
bool SpacePathFinder::Search(SpaceMapNode* start, SpaceMapNode* goal, SpaceRoute& route,
                             ForEachNeighbour&& forEachNeighbour)
{
    route.nodes.clear();
    route.cost = 0.0f;
    m_open.clear();
    for (SpaceMapNode& node : GetMap().GetNodes()) {
        node.parent = nullptr;
        node.cost = 0.0f;
        node.closed = false;
    }
    if (start == nullptr) {
        return false;
    }

    // A node is in the open set from its first insertion until it is taken out and
    // closed; every node but the start gets its parent when inserted.
    const auto isOpen = [start](const SpaceMapNode& node) {
        return !node.closed && (node.parent != nullptr || &node == start);
    };
    m_open.insert(start);
    while (!m_open.empty()) {
        SpaceMapNode* const current = *m_open.begin();
        m_open.erase(m_open.begin());
        // Following parents back from the goal gives the reversed order: for A-B-C the route is C,
        // B with cost 2. When start and goal are the same, the result is true with an empty route.
        if (current == goal) {
            for (SpaceMapNode* step = goal; step != nullptr && step != start; step = step->parent) {
                route.nodes.push_back(step);
            }
            route.cost = goal->cost;
            m_open.clear();
            return true;
        }
        current->closed = true;
        // Only the start can be quest-locked here, since other such nodes are refused before
        // insertion.
        current->reachable = !current->questLocked;

        forEachNeighbour(*current, [&](SpaceMapNode& next) {
            if (next.closed) {
                return;
            }
            // A stored lock may be out of date, so it is checked again when approached from an
            // open node. Two locked nodes in a row are never crossed.
            if (!current->locked && next.locked) {
                UpdateLocked(next);
            } else if (current->locked && next.locked) {
                return;
            }
            // From a mission or a gate only nodes already known; never into a closed quest.
            if ((current->locked && !next.reachable) || next.questLocked) {
                return;
            }
            const float cost = current->cost + 1.0f;
            const bool open = isOpen(next);
            if (next.cost > cost || !open) {
                // Taken out before its cost changes; otherwise the set could no longer find it.
                if (open) {
                    m_open.erase(&next);
                }
                next.parent = current;
                next.cost = cost;
                m_open.insert(&next);
            }
        });
    }
    return false;
}

} // namespace zov
