#include "SpacePathFinder.h"

#include "SpaceRulesFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zov {
namespace {

class SpacePathFinderTest : public test::SpaceRulesFixture
{
protected:
    std::vector<std::string> RouteNames(const SpaceRoute& route)
    {
        std::vector<std::string> names;
        for (const SpaceMapNode* node : route.nodes) {
            names.push_back(node->name);
        }
        return names;
    }

    SpacePathFinder m_finder{nullptr, m_world.get()};
};

using Names = std::vector<std::string>;

// N1 - N2 - N3 with N2 an uncleared mission: the mission is known, what lies beyond it
// is not until its location is completed.
TEST_F(SpacePathFinderTest, AnUnclearedMissionHidesWhatLiesBeyondIt)
{
    LoadMap({{1, "n1"}, {2, "n2", 100, 0, "raid"}, {3, "n3", 200, 0}}, {{1, 2}, {2, 3}});
    SpaceRoute route;

    m_finder.Flood(Node("n1"));
    EXPECT_EQ(ReachableNames(), (Names{"n1", "n2"}));
    EXPECT_TRUE(Node("n2").locked);
    EXPECT_FALSE(m_finder.FindPath(&Node("n1"), &Node("n3"), route));
    EXPECT_TRUE(route.nodes.empty());
    // The mission itself can be entered.
    ASSERT_TRUE(m_finder.FindPath(&Node("n1"), &Node("n2"), route));
    EXPECT_EQ(RouteNames(route), (Names{"n2"}));
    EXPECT_EQ(route.cost, 1.0f);

    CompleteLocation("raid_site");
    m_finder.Flood(Node("n1"));
    EXPECT_EQ(ReachableNames(), (Names{"n1", "n2", "n3"}));
    ASSERT_TRUE(m_finder.FindPath(&Node("n1"), &Node("n3"), route));
    EXPECT_EQ(RouteNames(route), (Names{"n3", "n2"}));
    EXPECT_EQ(route.cost, 2.0f);
}

// Standing on an uncleared mission, the ship may go back to known open nodes only.
TEST_F(SpacePathFinderTest, ALockedStartEntersOnlyKnownOpenNeighbours)
{
    LoadMap({{1, "back"}, {2, "mission", 100, 0, "raid"}, {3, "beyond", 200, 0}}, {{1, 2}, {2, 3}});
    m_finder.Flood(Node("back"));
    SpaceRoute route;
    EXPECT_FALSE(m_finder.FindPath(&Node("mission"), &Node("beyond"), route));
    // Even a node that an earlier search found open is not entered while unknown.
    Node("beyond").locked = false;
    EXPECT_FALSE(m_finder.FindPath(&Node("mission"), &Node("beyond"), route));
    EXPECT_FALSE(Node("beyond").reachable);
    ASSERT_TRUE(m_finder.FindPath(&Node("mission"), &Node("back"), route));
    EXPECT_EQ(RouteNames(route), (Names{"back"}));

    // A gate that is still shut behaves the same way.
    LoadMap({{1, "back"}, {2, "gate", 100, 0, "", 5}, {3, "beyond", 200, 0}}, {{1, 2}, {2, 3}});
    m_finder.Flood(Node("back"));
    EXPECT_EQ(ReachableNames(), (Names{"back", "gate"}));
    EXPECT_FALSE(m_finder.FindPath(&Node("gate"), &Node("beyond"), route));
}

// Of two routes of equal length the one through the earlier node of the list is found,
// whatever the order of the edges.
TEST_F(SpacePathFinderTest, EqualRoutesGoThroughTheEarlierNode)
{
    LoadMap({{1, "a"}, {2, "b"}, {3, "c"}, {4, "d"}}, {{1, 3}, {3, 4}, {1, 2}, {2, 4}});
    m_finder.Flood(Node("a"));
    SpaceRoute route;
    ASSERT_TRUE(m_finder.FindPath(&Node("a"), &Node("d"), route));
    EXPECT_EQ(RouteNames(route), (Names{"d", "b"}));
    // The same from the other end: "a" is reached through "b" as well.
    ASSERT_TRUE(m_finder.FindPath(&Node("d"), &Node("a"), route));
    EXPECT_EQ(RouteNames(route), (Names{"a", "b"}));
}

// A node of quests none of which is open is never entered: the route goes round it,
// and what lies only behind it stays unknown.
TEST_F(SpacePathFinderTest, AQuestLockedNodeIsNeverEntered)
{
    LoadMap({{1, "start"}, {2, "vault"}, {3, "side"}, {4, "far"}, {5, "behind"}},
            {{1, 2}, {2, 4}, {1, 3}, {3, 4}, {2, 5}});
    Node("vault").questLocked = true;
    m_finder.Flood(Node("start"));
    EXPECT_EQ(ReachableNames(), (Names{"start", "side", "far"}));
    SpaceRoute route;
    ASSERT_TRUE(m_finder.FindPath(&Node("start"), &Node("far"), route));
    EXPECT_EQ(RouteNames(route), (Names{"far", "side"}));
    EXPECT_FALSE(m_finder.FindPath(&Node("start"), &Node("vault"), route));
}

// The neighbour lists built at load list what a scan of the edges finds, and both
// searches agree, on graphs with a repeated id, a loop, an edge to no node and edges
// listed from either end.
TEST_F(SpacePathFinderTest, NeighbourListsAgreeWithTheEdgeScan)
{
    const struct
    {
        std::vector<NodeText> nodes;
        std::vector<std::pair<int32_t, int32_t>> edges;
    } graphs[] = {
        {{{1, "a"}, {4, "b"}, {2, "c"}, {4, "d"}, {3, "e", 0, 0, "raid"}, {5, "f"}},
         {{4, 1}, {2, 4}, {2, 2}, {1, 99}, {3, 2}, {5, 3}, {1, 5}, {4, 4}}},
        {{{10, "p"}, {11, "q"}, {12, "r", 0, 0, "", 2}, {13, "s"}, {14, "t"}},
         {{10, 11}, {11, 12}, {12, 13}, {13, 10}, {14, 13}, {11, 13}, {-7, 14}}},
    };
    for (size_t g = 0; g < std::size(graphs); ++g) {
        LoadMap(graphs[g].nodes, graphs[g].edges);
        SpaceMapGraph& map = GetMap();
        std::vector<SpaceMapNode>& nodes = map.GetNodes();
        for (size_t i = 0; i < nodes.size(); ++i) {
            std::vector<const SpaceMapNode*> scanned;
            for (const SpaceMapEdge& edge : map.GetEdges(nodes[i].id)) {
                if (const SpaceMapNode* other = map.GetOtherEnd(nodes[i], edge)) {
                    scanned.push_back(other);
                }
            }
            std::vector<const SpaceMapNode*> listed;
            for (const uint32_t neighbour : map.GetNeighbours(i)) {
                listed.push_back(&nodes[neighbour]);
            }
            EXPECT_EQ(listed, scanned) << "graph " << g << ", node " << nodes[i].name;
        }
        for (SpaceMapNode& start : nodes) {
            for (SpaceMapNode& goal : nodes) {
                SpaceRoute listedRoute;
                SpaceRoute scannedRoute;
                m_finder.Flood(nodes.front());
                const bool listed = m_finder.FindPath(&start, &goal, listedRoute);
                m_finder.Flood(nodes.front());
                const bool scanned = m_finder.FindPathScanningEdges(&start, &goal, scannedRoute);
                EXPECT_EQ(listed, scanned) << start.name << " to " << goal.name;
                EXPECT_EQ(listedRoute.nodes, scannedRoute.nodes) << start.name << " to " << goal.name;
            }
        }
    }
}

} // namespace
} // namespace zov
