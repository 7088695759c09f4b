/*
 * Checks the path finder and its path trees on small graphs whose right answers can be worked out
 * by hand or by a slow reference search. A test lays edges into a SmallGraph, gives its graph to a
 * PathFinder, and asks for a single path with FindPath or a whole reachable set with
 * BuildPathTree. Paths come back goal first, without the start tile. The order in which edges are
 * added matters, because both the rule for forbidden flights and the tie tests depend on it. Later
 * tests reuse one finder while the graph changes, and check that trees handed out earlier keep
 * their contents.
 */
#include "Assert.h"
#include "GameDebugDraw.h"
#include "Graph.h"
#include "NavigationFlags.h"
#include "Path.h"
#include "PathFinder.h"
#include "PathTree.h"
#include "RecordingDebugDraw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <random>
#include <vector>

namespace zov {
namespace {

// A mover is described by what it may not use: an edge or node sharing a bit with this mask is
// closed to it. The ground walker therefore forbids flight, while the flyer's zero mask forbids
// nothing.
constexpr uint32_t kGroundWalker = NavigationFlags::kAir;
constexpr uint32_t kFlyerWalker = 0;

// A hand-built walk graph: nodes on a grid, edges added one by one.
class SmallGraph
{
public:
    // Rebuild must run before any edge is added, since At has no nodes to return until the graph
    // has a size.
    explicit SmallGraph(iVector2 size) { m_graph.Rebuild(size); }

    // Gives null for a tile outside the graph; Grid relies on that to find the border.
    GraphNode* At(iVector2 tile) { return m_graph.GetNode(tile); }
    // Appends to the start node's list, so the order of calls is the order the search sees. Both
    // tiles must lie inside the graph, as the start node is dereferenced unchecked. The graph is
    // not told of the change.
    void Edge(iVector2 from, iVector2 to, int32_t type = 0, uint32_t flags = 0)
    {
        At(from)->m_edges.push_back({At(from), At(to), type, flags});
    }
    // Walk edges both ways between every pair of side-by-side or stacked cells.
    void Grid()
    {
        const iVector2 size = m_graph.GetSize();
        for (int32_t y = 0; y < size.y; ++y) {
            for (int32_t x = 0; x < size.x; ++x) {
                // Right, left, down, up is the order of each node's list. A missing neighbour is
                // left out and the rest move up, so in a one-row graph index 0 is the step right,
                // except in the last column.
                for (iVector2 step : {iVector2(1, 0), iVector2(-1, 0), iVector2(0, 1), iVector2(0, -1)}) {
                    if (At({x + step.x, y + step.y})) {
                        Edge({x, y}, {x + step.x, y + step.y});
                    }
                }
            }
        }
    }

    // The finder is given a pointer to this graph, so the SmallGraph has to outlive it.
    Graph m_graph;
};

// The default budget of 1000 is far above any cost in the small graphs, so it acts as no limit.
// Fields not set here, such as the jump height and the marker, keep their defaults.
PathRequest Request(iVector2 start, iVector2 goal, uint32_t forbidden, float budget = 1000.0f)
{
    PathRequest request;
    request.m_start = start;
    request.m_goal = goal;
    request.m_forbidden = forbidden;
    request.m_budget = budget;
    return request;
}

// Reduces a path to its tiles in stored order, goal first, so that a whole route can be compared
// in one check.
std::vector<iVector2> Tiles(const Path& path)
{
    std::vector<iVector2> tiles;
    for (const PathNode& n : path.m_nodes) {
        tiles.push_back(n.m_node->m_tile);
    }
    return tiles;
}

TEST(PathFinder, KeepsOnlyTheStepsWithinTheBudgetListedFromTheGoalBack)
{
    SmallGraph g({6, 1});
    g.Grid();
    PathFinder finder(&g.m_graph);

    Path path;
    // The goal is five steps of cost 1 away. With a budget of 3 the steps reaching costs 4 and 5
    // are dropped, leaving a path that stops at (3, 0) while its request still names (5, 0).
    finder.FindPath(Request({0, 0}, {5, 0}, kGroundWalker, 3.0f), path);
    EXPECT_EQ(Tiles(path), (std::vector<iVector2>{{3, 0}, {2, 0}, {1, 0}}));
    EXPECT_FLOAT_EQ(path.m_cost, 3.0f);
    EXPECT_EQ(path.m_request.m_goal, iVector2(5, 0));

    finder.FindPath(Request({0, 0}, {5, 0}, kGroundWalker), path);
    EXPECT_EQ(Tiles(path), (std::vector<iVector2>{{5, 0}, {4, 0}, {3, 0}, {2, 0}, {1, 0}}));
    EXPECT_FLOAT_EQ(path.m_cost, 5.0f);
    // The front edge is the last step walked, from (4, 0) into the goal. It is entry 0 there
    // because Grid adds the step right first.
    EXPECT_EQ(&path.m_edges.front().GetEdge(), &g.At({4, 0})->m_edges[0]);

    // The tree stops at the budget too.
    const PathTreePtr tree = finder.BuildPathTree(Request({0, 0}, {}, kGroundWalker, 3.0f));
    EXPECT_TRUE(tree->IsReached({3, 0}));
    EXPECT_FALSE(tree->IsReached({4, 0}));
    // Costs 0, 1, 2 and 3 make four entries: the start counts as one, and a cost equal to the
    // budget is still inside it.
    ASSERT_EQ(tree->GetEntries().size(), 4u);
    EXPECT_TRUE(tree->HasMoreThanOneEntry());
}

TEST(PathFinder, StartOrGoalWithoutANodeLeavesTheOutputUntouched)
{
    SmallGraph g({3, 3});
    g.Grid();
    PathFinder finder(&g.m_graph);
    // In turn: no node at the start, none at the goal, none at either.
    const iVector2 cases[][2] = {{{-1, 0}, {2, 2}}, {{0, 0}, {3, 0}}, {{0, 9}, {-4, -4}}};
    for (const auto& c : cases) {
        Path path;
        // Fill the path with values a search would replace, so that any write to it shows up
        // below.
        path.m_request.m_marker = 9;
        path.m_request.m_budget = 2.0f;
        path.AppendEdge({&g.At({0, 0})->m_edges, 0});
        path.m_cost = 77.0f;
        finder.FindPath(Request(c[0], c[1], kGroundWalker), path);
        EXPECT_EQ(path.m_request.m_marker, 9);
        EXPECT_EQ(path.m_request.m_budget, 2.0f);
        EXPECT_EQ(path.m_nodes.size(), 1u);
        EXPECT_EQ(path.m_cost, 77.0f);
    }
    // A tree is still returned when the start has no node. It is empty rather than null, so
    // callers can query it without a check.
    const PathTreePtr tree = finder.BuildPathTree(Request({5, 5}, {}, kGroundWalker));
    ASSERT_NE(tree, nullptr);
    EXPECT_TRUE(tree->GetEntries().empty());
    EXPECT_FALSE(tree->IsReached({0, 0}));
    Path path;
    EXPECT_FALSE(tree->BuildPath({0, 0}, path));
}

TEST(PathFinder, UnreachableGoalLeavesOnlyTheRequest)
{
    SmallGraph g({3, 1});
    // No edge enters (2, 0), so the goal has a node but no way to it.
    g.Edge({0, 0}, {1, 0});
    PathFinder finder(&g.m_graph);
    Path path;
    path.m_request.m_marker = 4;
    finder.FindPath(Request({0, 0}, {2, 0}, kGroundWalker), path);
    EXPECT_TRUE(path.IsEmpty());
    EXPECT_EQ(path.m_request.m_start, iVector2(0, 0));
    // The marker falls from 4 to the new request's 0: a failed search between existing nodes does
    // overwrite the output, unlike one whose start or goal has no node.
    EXPECT_EQ(path.m_request.m_marker, 0);
}

TEST(PathFinder, EqualFExpandsTheSmallerRowMajorIndexFirst)
{
    // Start in the middle of a plus, its edges listed in no particular order.
    SmallGraph g({3, 3});
    // In a 3 by 3 graph these tiles have row-major indices 7, 5, 3 and 1, and all cost 1. The
    // entries must come out as 1, 3, 5, 7 after the start, the reverse of the listing.
    for (iVector2 to : {iVector2(1, 2), iVector2(2, 1), iVector2(0, 1), iVector2(1, 0)}) {
        g.Edge({1, 1}, to);
    }
    PathFinder finder(&g.m_graph);
    const PathTreePtr tree = finder.BuildPathTree(Request({1, 1}, {}, kGroundWalker));
    std::vector<iVector2> order;
    for (const PathTree::Entry& entry : tree->GetEntries()) {
        order.push_back(entry.m_node->m_tile);
    }
    EXPECT_EQ(order, (std::vector<iVector2>{{1, 1}, {1, 0}, {0, 1}, {2, 1}, {1, 2}}));

    // Two equal ways round a square: the one through the smaller index (1, 0) wins
    // although the start lists the other first.
    for (uint32_t mover : {kGroundWalker, kFlyerWalker}) {
        SmallGraph square({2, 2});
        square.Edge({0, 0}, {0, 1});
        square.Edge({0, 0}, {1, 0});
        square.Edge({0, 1}, {1, 1});
        square.Edge({1, 0}, {1, 1});
        PathFinder squareFinder(&square.m_graph);
        Path path;
        squareFinder.FindPath(Request({0, 0}, {1, 1}, mover), path);
        EXPECT_EQ(Tiles(path), (std::vector<iVector2>{{1, 1}, {1, 0}})) << "mover " << mover;
    }
}

TEST(PathFinder, MoverRulesKeepEdgesAndNodesOutOfBothSearches)
{
    // Shared by both tables below. The enemy cases contain no jumps, so their jump height of 0 has
    // no effect.
    struct Case
    {
        const char* name;
        uint32_t forbidden;
        int32_t jumpHeight;
        bool reached;
    };
    // Enemies fill column 1, between (0, 0) and (2, 0).
    const Case enemyCases[] = {
        {"enemy forbidden", NavigationFlags::kEnemy | kGroundWalker, 0, false},
        {"enemy allowed", NavigationFlags::kFogOfWar | kGroundWalker, 0, true},
    };
    for (const Case& c : enemyCases) {
        SmallGraph g({3, 2});
        g.Grid();
        // Both rows of the column are filled, so there is no way round. Any path that exists must
        // cross an enemy, which is why the flag check below can share the same expected value.
        g.At({1, 0})->m_dynamicFlags = NavigationFlags::kEnemy;
        g.At({1, 1})->m_dynamicFlags = NavigationFlags::kEnemy;
        PathFinder finder(&g.m_graph);
        Path path;
        finder.FindPath(Request({0, 0}, {2, 0}, c.forbidden), path);
        EXPECT_EQ(!path.IsEmpty(), c.reached) << c.name;
        EXPECT_EQ(path.HasNodeWithFlags(NavigationFlags::kEnemy), c.reached) << c.name;
        const PathTreePtr tree = finder.BuildPathTree(Request({0, 0}, {}, c.forbidden));
        EXPECT_EQ(tree->IsReached({1, 0}), c.reached) << c.name;
        EXPECT_EQ(tree->IsReached({2, 0}), c.reached) << c.name;
    }

    // A jump back up three rows; a fall, then a flight, listed before a walk.
    const Case edgeCases[] = {
        {"jump too high", kGroundWalker, 2, false},
        {"jump within reach", kGroundWalker, 3, true},
        {"forbidden flight ends the list", kGroundWalker, 3, false},
        {"flyer takes both", kFlyerWalker, 3, true},
        {"forbidden fall skips one edge", NavigationFlags::kFall, 3, true},
    };
    for (size_t i = 0; i < std::size(edgeCases); ++i) {
        const Case& c = edgeCases[i];
        SmallGraph g({2, 4});
        // The first two cases test the jump and the rest test the list order, so the position of a
        // case in the table decides which graph it gets.
        if (i < 2) {
            // Type 4 is the edge type limited by jump height. Row 3 to row 0 is a difference of 3,
            // so a height of 2 refuses it and 3 accepts it.
            g.Edge({0, 3}, {1, 0}, 4);
        } else {
            // Only the last edge leads to (1, 0). The ground walker meets the forbidden flight
            // first and gives up the rest of the list, so it never sees the walk. A mover that
            // forbids falls skips just the first edge and gets there.
            g.Edge({0, 3}, {0, 2}, 3, NavigationFlags::kFall);
            g.Edge({0, 3}, {0, 0}, 5, NavigationFlags::kAir);
            g.Edge({0, 3}, {1, 0}, 0);
        }
        PathFinder finder(&g.m_graph);
        PathRequest request = Request({0, 3}, {1, 0}, c.forbidden);
        request.m_jumpHeight = c.jumpHeight;
        Path path;
        finder.FindPath(request, path);
        EXPECT_EQ(!path.IsEmpty(), c.reached) << c.name;
        EXPECT_EQ(finder.BuildPathTree(request)->IsReached({1, 0}), c.reached) << c.name;
    }
}

// Cheapest cost from start to every node by plain relaxation, applying the mover's rules.
std::vector<float> BruteForceCosts(Graph& graph, GraphNode* start, const PathRequest& request)
{
    std::vector<GraphNode>& nodes = graph.GetNodes();
    std::vector<float> cost(nodes.size(), std::numeric_limits<float>::infinity());
    // Subtracting the first node's address turns a node pointer into its index in the cost array.
    cost[static_cast<size_t>(start - nodes.data())] = 0.0f;
    for (bool changed = true; changed;) {
        changed = false;
        for (GraphNode& n : nodes) {
            const float from = cost[static_cast<size_t>(&n - nodes.data())];
            if (std::isinf(from)) {
                continue;
            }
            for (const PathEdge& e : n.m_edges) {
                if ((e.m_flags & request.m_forbidden) != 0) {
                    // A forbidden flight ends the whole list, while any other forbidden edge is
                    // merely skipped. Edges listed after a flight are thus lost to a ground mover
                    // even if they are plain walks.
                    if ((e.m_flags & NavigationFlags::kAir) != 0) {
                        break;
                    }
                    continue;
                }
                // The absolute difference limits jumps down as well as jumps up.
                if (e.m_type == 4 && std::abs(e.m_to->m_tile.y - n.m_tile.y) > request.m_jumpHeight) {
                    continue;
                }
                // Nothing re-enters the start, so its cost stays 0. Node flags are tested only on
                // arrival, so a mover can set out from a tile that is itself blocked.
                if (e.m_to == start || (e.m_to->m_dynamicFlags & request.m_forbidden) != 0) {
                    continue;
                }
                float& to = cost[static_cast<size_t>(e.m_to - nodes.data())];
                const float via = from + Path::GetEdgeCost(request, e);
                // The margin keeps tiny rounding differences between equal routes from counting as
                // improvements and causing further passes.
                if (via < to - 1e-4f) {
                    to = via;
                    changed = true;
                }
            }
        }
    }
    return cost;
}

TEST(PathFinder, SearchesAgreeWithBruteForceOnRandomGraphs)
{
    const uint32_t flagBits[] = {NavigationFlags::kDoorClosed, NavigationFlags::kEnemy, NavigationFlags::kFall,
                                 NavigationFlags::kLadder};
    // The fixed seed repeats the same sequence on each run, so a failing round can be run again.
    std::mt19937 random(1234);
    for (int round = 0; round < 60; ++round) {
        const iVector2 size(2 + static_cast<int32_t>(random() % 5), 2 + static_cast<int32_t>(random() % 5));
        SmallGraph g(size);
        auto tile = [&] {
            return iVector2(static_cast<int32_t>(random() % size.x), static_cast<int32_t>(random() % size.y));
        };
        // Three edges per tile on average, with random ends: duplicates, edges from a tile to
        // itself and nodes with no way out can all occur.
        const int edgeCount = size.x * size.y * 3;
        for (int i = 0; i < edgeCount; ++i) {
            const iVector2 from = tile();
            const int32_t type = static_cast<int32_t>(random() % 6);
            iVector2 to = tile();
            uint32_t flags = random() % 4 == 0 ? flagBits[random() % 4] : 0;
            if (type == 1) {
                // Ladders stay short and upright so the flyer's estimate never overshoots.
                to = {from.x, std::clamp(from.y + static_cast<int32_t>(random() % 5) - 2, 0, size.y - 1)};
            }
            // Type 5 edges always carry the flight flag, so they cut short the lists of ground
            // movers at random places.
            if (type == 5) {
                flags |= NavigationFlags::kAir;
            }
            g.Edge(from, to, type, flags);
        }
        for (GraphNode& n : g.m_graph.GetNodes()) {
            // About one node in six is blocked, by one of the first two bits in the table: a
            // closed door or an enemy.
            n.m_dynamicFlags = random() % 6 == 0 ? static_cast<uint8_t>(flagBits[random() % 2]) : 0;
        }

        PathFinder finder(&g.m_graph);
        for (uint32_t mover :
             {kGroundWalker, kFlyerWalker, kGroundWalker | NavigationFlags::kEnemy, NavigationFlags::kFall}) {
            PathRequest request = Request(tile(), {}, mover, 4.0f);
            request.m_jumpHeight = static_cast<int32_t>(random() % 3);
            const std::vector<float> expected = BruteForceCosts(g.m_graph, g.At(request.m_start), request);
            const PathTreePtr tree = finder.BuildPathTree(request);
            for (GraphNode& n : g.m_graph.GetNodes()) {
                SCOPED_TRACE(::testing::Message()
                             << "round " << round << " mover " << mover << " node " << n.m_tile.x << "," << n.m_tile.y);
                const float best = expected[static_cast<size_t>(&n - g.m_graph.GetNodes().data())];
                PathTree::Entry entry;
                // Membership is checked both ways: a node within the budget must have an entry,
                // and one beyond it must not.
                ASSERT_EQ(tree->GetPathTo(&n, entry), best <= request.m_budget + 1e-4f);
                Path treePath;
                ASSERT_EQ(tree->BuildPath(n.m_tile, treePath), tree->IsReached(n.m_tile));
                if (tree->IsReached(n.m_tile)) {
                    EXPECT_NEAR(entry.m_cost, best, 1e-4f);
                    EXPECT_NEAR(treePath.m_cost, best, 1e-4f);
                }

                PathRequest toNode = request;
                toNode.m_goal = n.m_tile;
                // The tree's budget of 4 would cut a longer path short of its goal, so it is
                // raised here to compare the full cost.
                toNode.m_budget = 1000.0f;
                Path path;
                finder.FindPath(toNode, path);
                // A search from a tile to itself gives an empty path, just as an unreachable goal
                // does, although its best cost is 0.
                if (std::isinf(best) || &n == g.At(request.m_start)) {
                    EXPECT_TRUE(path.IsEmpty());
                } else {
                    ASSERT_FALSE(path.IsEmpty());
                    EXPECT_NEAR(path.m_cost, best, 1e-4f);
                    EXPECT_EQ(path.m_nodes.front().m_node, &n);
                    EXPECT_EQ(path.m_edges.back().GetEdge().m_from, g.At(request.m_start));
                }
            }
        }
    }
}

// Flights thousands of tiles long: costs far past the open set's buckets still come out
// cheapest first, and of two equal ways the one through the smaller row-major index wins.
TEST(PathFinder, CostsBeyondTheOpenSetsBucketsKeepTheirOrder)
{
    SmallGraph g({12001, 3});
    const iVector2 start(0, 1);
    const iVector2 upper(6000, 0);
    const iVector2 lower(6000, 2);
    const iVector2 goal(12000, 1);
    // The lower way is listed first, so only the node order can pick the upper one.
    for (const iVector2 via : {lower, upper}) {
        g.Edge(start, via, 5);
        g.Edge(via, goal, 5);
    }
    // A dearer detour through a third node.
    g.Edge(start, {3000, 1}, 5);
    g.Edge({3000, 1}, {3000, 0}, 5);
    g.Edge({3000, 0}, goal, 5);

    PathFinder finder(&g.m_graph);
    Path path;
    finder.FindPath(Request(start, goal, kFlyerWalker, 1.0e6f), path);
    EXPECT_EQ(Tiles(path), (std::vector<iVector2>{goal, upper}));

    const PathTreePtr tree = finder.BuildPathTree(Request(start, {}, kFlyerWalker, 1.0e6f));
    const std::vector<float> expected = BruteForceCosts(g.m_graph, g.At(start), tree->GetRequest());
    // The start, the two middle tiles, the goal and the two tiles of the detour.
    ASSERT_EQ(tree->GetEntries().size(), 6u);
    for (size_t i = 1; i < tree->GetEntries().size(); ++i) {
        const PathTree::Entry& entry = tree->GetEntries()[i];
        EXPECT_LE(tree->GetEntries()[i - 1].m_cost, entry.m_cost);
        // Looser than the 1e-4 used elsewhere, because at values in the thousands the gap between
        // neighbouring floats is itself larger than that.
        EXPECT_NEAR(entry.m_cost, expected[static_cast<size_t>(entry.m_node - g.m_graph.GetNodes().data())], 1e-2f);
    }
    Path treePath;
    ASSERT_TRUE(tree->BuildPath(goal, treePath));
    EXPECT_EQ(Tiles(treePath), (std::vector<iVector2>{goal, upper}));
}

TEST(PathTree, BuildsPathsBackToTheStartAndKeepsThemAfterLaterSearches)
{
    SmallGraph g({4, 3});
    g.Grid();
    PathFinder finder(&g.m_graph);
    // The goal (9, 9) lies outside the graph. Building a tree does not need it, and it is simply
    // carried into the request of paths taken from the tree.
    const PathTreePtr tree = finder.BuildPathTree(Request({0, 0}, {9, 9}, kGroundWalker, 10.0f));
    // A later search overwrites the nodes' search state; the tree keeps its own.
    Path other;
    finder.FindPath(Request({3, 2}, {0, 2}, kGroundWalker), other);

    Path path;
    ASSERT_TRUE(tree->BuildPath({3, 2}, path));
    // Three steps across and two down, each costing 1.
    EXPECT_FLOAT_EQ(path.m_cost, 5.0f);
    ASSERT_EQ(path.m_nodes.size(), 5u);
    EXPECT_EQ(path.m_nodes.front().m_node->m_tile, iVector2(3, 2));
    EXPECT_EQ(path.m_edges.back().GetEdge().m_from->m_tile, iVector2(0, 0));
    EXPECT_EQ(path.m_request.m_goal, iVector2(9, 9));

    PathTree::Entry entry;
    ASSERT_TRUE(tree->GetPathToTile({3, 2}, entry));
    EXPECT_EQ(entry.m_cost, 5.0f);
    ASSERT_TRUE(tree->GetPathToTile({0, 0}, entry));
    // The start's entry has no edge leading into it, and this invalid link is where a walk back
    // through the tree ends.
    EXPECT_FALSE(entry.m_backLink.IsValid());
    EXPECT_FALSE(tree->GetPathToTile({4, 0}, entry));
    EXPECT_FALSE(tree->BuildPath({4, 0}, path));
    // The path held five nodes from the call above; a failed BuildPath empties it but still leaves
    // the tree's request in it.
    EXPECT_TRUE(path.IsEmpty());
    EXPECT_EQ(path.m_request.m_start, iVector2(0, 0));

    const std::vector<PathTree::Entry>& entries = tree->GetEntries();
    // The farthest of the 4 by 3 tiles costs 5, well within the budget of 10, so every node has an
    // entry.
    ASSERT_EQ(entries.size(), 12u);
    for (size_t i = 1; i < entries.size(); ++i) {
        EXPECT_LE(entries[i - 1].m_cost, entries[i].m_cost);
    }
}

TEST(PathTree, DrawsEachEntryAsARedTileOutlineWithItsCost)
{
    SmallGraph g({3, 3});
    g.Edge({1, 1}, {2, 1});
    g.Edge({1, 1}, {2, 2});
    PathFinder finder(&g.m_graph);
    const PathTreePtr tree = finder.BuildPathTree(Request({1, 1}, {}, kFlyerWalker, 5.0f));

    test::RecordingDebugDraw recorder;
    SetGameDebugDraw(&recorder);
    tree->DebugDraw(GetGameDebugDraw());
    // Unset the global pointer before the recorder goes out of scope. With nothing set, asking for
    // the debug draw raises an assert error instead of returning null.
    SetGameDebugDraw(nullptr);
    EXPECT_THROW(GetGameDebugDraw(), AssertReleaseError);

    using Kind = test::RecordingDebugDraw::Kind;
    const auto outlines = recorder.GetShapes(Kind::RectOutline);
    const auto messages = recorder.GetShapes(Kind::Message);
    ASSERT_EQ(outlines.size(), 3u);
    ASSERT_EQ(messages.size(), 3u);
    // A tile is 120 wide and 60 high, so tile (2, 2) starts at (240, 120). Shapes follow the
    // entries' order, cheapest first: the start, then cost 1, then 1.11803, the square root of
    // 1.25.
    const fpRect rects[] = {{120, 60, 120, 60}, {240, 60, 120, 60}, {240, 120, 120, 60}};
    const char* costs[] = {"0", "1", "1.11803"};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(outlines[i].rect, rects[i]) << i;
        EXPECT_EQ(outlines[i].color, 0xFF0000FFu);
        EXPECT_EQ(messages[i].rect, rects[i]) << i;
        EXPECT_EQ(messages[i].text, costs[i]);
        EXPECT_EQ(messages[i].color, 0xFF0000FFu);
    }
}

// One finder serves many searches: what it keeps between them (the movers' edge lists,
// the search arrays, its pooled trees) must follow the graph and never leak into the
// next answer.
TEST(PathFinder, LaterSearchesFollowTheGraphAndForgetEarlierOnes)
{
    SmallGraph g({6, 3});
    g.Grid();
    PathFinder finder(&g.m_graph);
    Path path;
    finder.FindPath(Request({0, 0}, {5, 0}, kGroundWalker), path);
    EXPECT_EQ(path.m_nodes.size(), 5u);
    // Holding this pointer keeps the tree in use, so the pool must give the next search a
    // different one.
    const PathTreePtr held = finder.BuildPathTree(Request({2, 1}, {}, kGroundWalker, 2.0f));
    const size_t heldEntries = held->GetEntries().size();

    // The same searches again give the same answers; the held tree is not refilled.
    Path again;
    finder.FindPath(Request({0, 0}, {5, 0}, kGroundWalker), again);
    EXPECT_EQ(Tiles(again), Tiles(path));
    const PathTreePtr other = finder.BuildPathTree(Request({0, 0}, {}, kFlyerWalker, 1.0f));
    EXPECT_NE(other, held);
    EXPECT_EQ(held->GetEntries().size(), heldEntries);
    EXPECT_EQ(held->GetRequest().m_start, iVector2(2, 1));
    EXPECT_TRUE(held->IsReached({2, 2}));

    // A door shuts on the top row's edges out of (2, 0): the way goes round below.
    for (PathEdge& edge : g.At({2, 0})->m_edges) {
        edge.m_flags |= NavigationFlags::kDoorClosed;
    }
    // Changing flags in place leaves the number of edges as it was, so the graph has to be told
    // before the next search.
    g.m_graph.MarkEdgesChanged();
    const uint32_t doorWalker = kGroundWalker | NavigationFlags::kDoorClosed;
    finder.FindPath(Request({0, 0}, {5, 0}, doorWalker), path);
    // Five steps right plus one down and one up make seven. The edges into (2, 0) stay open, but
    // every way out of it is shut.
    EXPECT_EQ(path.m_nodes.size(), 7u);
    EXPECT_FALSE(finder.BuildPathTree(Request({2, 0}, {}, doorWalker))->HasMoreThanOneEntry());

    // An edge appended by hand is seen even unmarked: a short cut from (0, 0) to (5, 0).
    g.Edge({0, 0}, {5, 0});
    finder.FindPath(Request({0, 0}, {5, 0}, doorWalker), path);
    EXPECT_EQ(Tiles(path), (std::vector<iVector2>{{5, 0}}));

    // A rebuilt graph of another size: nothing of the old nodes is used.
    g.m_graph.Rebuild({3, 1});
    g.Grid();
    finder.FindPath(Request({0, 0}, {2, 0}, kGroundWalker), path);
    EXPECT_EQ(Tiles(path), (std::vector<iVector2>{{2, 0}, {1, 0}}));
    const PathTreePtr rebuilt = finder.BuildPathTree(Request({2, 0}, {}, kGroundWalker));
    EXPECT_EQ(rebuilt->GetEntries().size(), 3u);
    // This tile existed in the old 6 by 3 graph but lies outside the new one, so a leftover search
    // array would show here.
    EXPECT_FALSE(rebuilt->IsReached({4, 0}));
}

} // namespace
} // namespace zov
