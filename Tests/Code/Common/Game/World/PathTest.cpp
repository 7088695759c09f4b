/*
 * Checks what a single move costs for ground movers and flyers, how a path adds up its edges, and
 * how a graph lays out, bounds and versions its nodes. The cost tests make loose edges between the
 * nodes of one shared graph, while the path test stores edges in the nodes and appends them to the
 * path from there. Each graph is rebuilt to a size before its nodes are asked for.
 */
#include "Graph.h"
#include "NavigationFlags.h"
#include "Path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zov {
namespace {

// A mover is told apart by what its request forbids: forbidding air makes it a ground mover, and
// forbidding nothing leaves it a flyer.
constexpr uint32_t kGround = NavigationFlags::kAir;
constexpr uint32_t kFlyer = 0;

// Two nodes of a graph tall enough for every move the tests cost.
class EdgeFixture : public ::testing::Test
{
protected:
    EdgeFixture() { m_graph.Rebuild({8, 16}); }

    PathEdge Edge(iVector2 from, iVector2 to, int32_t type = 0)
    {
        return {m_graph.GetNode(from), m_graph.GetNode(to), type, 0};
    }

    Graph m_graph;
};

TEST_F(EdgeFixture, LadderCostGrowsByOneEveryFiveRowsUpToThree)
{
    // Height climbed -> cost, for either mover.
    const float expected[] = {1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 3};
    // The steps fall after heights 5 and 10: 5 rows still cost 1, 6 cost 2, 11 cost 3. Height 14
    // is the tallest climb tried and ends in row 1 of the 16, so both end nodes exist.
    for (int32_t height = 0; height < 15; ++height) {
        for (uint32_t forbidden : {kGround, kFlyer}) {
            PathRequest request;
            request.m_forbidden = forbidden;
            EXPECT_EQ(Path::GetEdgeCost(request, Edge({0, 15}, {0, 15 - height}, 1)), expected[height])
                << "height " << height;
            EXPECT_EQ(Path::GetEdgeCost(request, Edge({0, 0}, {0, height}, 1)), expected[height]) << "down " << height;
        }
    }
}

TEST_F(EdgeFixture, GroundMovesCostOneAndFlightCostsDistanceInTileWidths)
{
    // The target is an offset from cell (2, 2). Two rows count as one tile width, so a flyer's (1,
    // 2) costs sqrt(1 + 1) and (0, 4) costs 2, whatever the type.
    struct Case
    {
        uint32_t forbidden;
        iVector2 to;
        int32_t type;
        float cost;
    };
    const Case cases[] = {
        {kGround, {1, 0}, 0, 1.0f},
        {kGround, {3, 4}, 3, 1.0f},
        {kGround, {1, 2}, 5, 1.0f},
        {kFlyer, {1, 2}, 5, std::sqrt(2.0f)},
        {kFlyer, {3, 0}, 0, 3.0f},
        {kFlyer, {0, 4}, 3, 2.0f},
        // Any forbidden set without air is a flyer.
        {NavigationFlags::kEnemy, {1, 2}, 0, std::sqrt(2.0f)},
    };
    for (const Case& c : cases) {
        PathRequest request;
        request.m_forbidden = c.forbidden;
        EXPECT_FLOAT_EQ(Path::GetEdgeCost(request, Edge({2, 2}, {2 + c.to.x, 2 + c.to.y}, c.type)), c.cost)
            << c.to.x << "," << c.to.y << " type " << c.type;
    }
}

TEST_F(EdgeFixture, DirectionIsTheSignPerAxis)
{
    EXPECT_EQ(Edge({2, 2}, {5, 0}).GetDirection(), iVector2(1, -1));
    EXPECT_EQ(Edge({2, 2}, {2, 9}).GetDirection(), iVector2(0, 1));
    EXPECT_EQ(Edge({2, 2}, {0, 2}).GetDirection(), iVector2(-1, 0));
    EXPECT_EQ(Edge({2, 2}, {2, 2}).GetDirection(), iVector2(0, 0));
}

TEST(Path, AppendsEdgesWithTheirEndNodesAndCostsThemForItsMover)
{
    Graph graph;
    graph.Rebuild({5, 3});
    // A row of four walk edges, then one diagonal.
    for (int32_t x = 0; x < 4; ++x) {
        // An edge is kept in the list of the node it leaves, and the path is later given that list
        // with an index into it.
        graph.GetNode({x, 0})->m_edges.push_back({graph.GetNode({x, 0}), graph.GetNode({x + 1, 0}), 0, 0});
    }
    GraphNode* corner = graph.GetNode({4, 0});
    // From (4, 0) to (3, 2) is one column and two rows, so a flyer pays sqrt(2) for it.
    corner->m_edges.push_back({corner, graph.GetNode({3, 2}), 5, NavigationFlags::kAir});
    graph.GetNode({2, 0})->m_dynamicFlags = NavigationFlags::kFogOfWar;

    Path path;
    path.m_request.m_forbidden = kGround;
    for (int32_t x = 0; x < 4; ++x) {
        path.AppendEdge({&graph.GetNode({x, 0})->m_edges, 0});
    }
    EXPECT_FLOAT_EQ(path.m_cost, 4.0f);
    ASSERT_EQ(path.m_nodes.size(), 4u);
    // The start node (0, 0) is not in the list, so four edges give four nodes.
    EXPECT_EQ(path.m_nodes.front().m_node, graph.GetNode({1, 0}));
    EXPECT_EQ(path.m_nodes.back().m_node, graph.GetNode({4, 0}));
    // One matching flag on one node is enough: only fog of war is set, and only on the node at (2,
    // 0).
    EXPECT_TRUE(path.HasNodeWithFlags(NavigationFlags::kFogOfWar | NavigationFlags::kEnemy));
    EXPECT_FALSE(path.HasNodeWithFlags(NavigationFlags::kEnemy));

    path.m_request.m_forbidden = kFlyer;
    path.AppendEdge({&corner->m_edges, 0});
    EXPECT_FLOAT_EQ(path.m_cost, 4.0f + std::sqrt(2.0f));
    // Costed again for a ground mover every step is 1.
    path.m_request.m_forbidden = kGround;
    // Changing the request leaves the stored cost alone, so the sum has to be made again: five
    // edges at 1 each.
    path.UpdateCost();
    EXPECT_FLOAT_EQ(path.m_cost, 5.0f);

    // Gives the marker a value other than its default, so that the check after the clear can fail.
    path.m_request.m_marker = 7;
    path.Clear();
    EXPECT_TRUE(path.IsEmpty());
    EXPECT_TRUE(path.m_edges.empty());
    EXPECT_EQ(path.m_cost, 0.0f);
    EXPECT_EQ(path.m_request.m_forbidden, 0u);
    EXPECT_EQ(path.m_request.m_marker, 0);
}

TEST(Graph, RebuildGivesFreshRowMajorNodesOwnedByTheGraph)
{
    const uint32_t ownerId = 42;
    Graph graph(&ownerId);
    graph.Rebuild({3, 2}, {10, 20});
    // An empty edge is enough to show that marking a change keeps the edges and a rebuild drops
    // them.
    graph.GetNode({1, 1})->m_edges.push_back({});

    EXPECT_EQ(graph.GetOwnerId(), 42u);
    // Row 1 of a map 3 wide starts at index 3, so (2, 1) is node 5.
    EXPECT_EQ(graph.GetNode({2, 1}) - graph.GetNode({0, 0}), 5);
    EXPECT_EQ(graph.GetNode({2, 1})->m_cell, iVector2(2, 1));
    EXPECT_EQ(graph.GetNode({2, 1})->m_tile, iVector2(12, 21));
    EXPECT_EQ(graph.GetNode({2, 1})->m_owner, &graph);
    // One cell past each of the four sides.
    for (iVector2 outside : {iVector2(-1, 0), iVector2(0, -1), iVector2(3, 0), iVector2(0, 2)}) {
        EXPECT_EQ(graph.GetNode(outside), nullptr) << outside.x << "," << outside.y;
    }

    // Each rebuild and each marked change of the edges gives a version no graph had.
    const uint64_t built = graph.GetVersion();
    graph.MarkEdgesChanged();
    const uint64_t marked = graph.GetVersion();
    EXPECT_NE(marked, built);
    EXPECT_EQ(graph.GetNode({1, 1})->m_edges.size(), 1u);

    graph.Rebuild({2, 2});
    EXPECT_NE(graph.GetVersion(), marked);
    EXPECT_NE(graph.GetVersion(), built);
    EXPECT_EQ(graph.GetSize(), iVector2(2, 2));
    EXPECT_EQ(graph.GetNodes().size(), 4u);
    EXPECT_TRUE(graph.GetNode({1, 1})->m_edges.empty());
    // Column 2 was inside the old map, which was 3 wide, and is outside the new one.
    EXPECT_EQ(graph.GetNode({2, 0}), nullptr);
}

TEST(Graph, AMapWhoseTilesWouldPassTheIntRangeGetsNoNodes)
{
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    const struct
    {
        // The map is 3 by 2, so its last tile is the origin plus (2, 1). An x of kMax - 2 just
        // fits, while kMax - 1 or a y of kMax would pass the range.
        iVector2 origin;
        size_t nodes;
    } cases[] = {
        {{kMax - 2, 0}, 6}, // the last column is the largest int
        {{kMax - 1, 0}, 0},
        {{0, kMax}, 0},
        {{kMin, kMin}, 6},
    };
    for (const auto& c : cases) {
        Graph graph;
        graph.Rebuild({3, 2}, c.origin);
        EXPECT_EQ(graph.GetNodes().size(), c.nodes) << c.origin.x << "," << c.origin.y;
        if (c.nodes != 0) {
            EXPECT_EQ(graph.GetNode({2, 1})->m_tile, c.origin + iVector2(2, 1));
        }
    }
}

} // namespace
} // namespace zov
