// The path finder's two searches against Boost Graph's astar_search and a plain
// std::priority_queue Dijkstra on the same 200 x 150 walk graph: walk edges between
// free side-by-side and stacked cells, flight edges to the four diagonal cells listed
// last, and 300 blocks of 2 to 9 cells a side with no edges at all. The ground mover
// forbids flight and pays 1 a step with no estimate; the flyer pays the distance in
// tile widths and aims with it. The competitors search a plain adjacency list of the
// edges each mover may use, costed the same way. The set-up compares the costs of all
// sides and reports a run whose costs differ as an error.
//
// FindPath runs from corner to corner; BuildPathTree from the middle within a budget,
// against the same Dijkstra stopped at the budget and astar_search stopped by a visitor.
// The "vs Dijkstra" runs time ours and the Dijkstra turn about in one loop and give the
// Dijkstra's time over ours as "speed" (the goal: at least 1).

#include "Graph.h"
#include "NavigationFlags.h"
#include "Path.h"
#include "PathFinder.h"
#include "PathTree.h"
#include "Random.h"
#include "SideBySide.h"

#include <benchmark/benchmark.h>
#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/astar_search.hpp>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <queue>
#include <utility>
#include <vector>

namespace {

using zov::Graph;
using zov::GraphNode;
using zov::iVector2;
using zov::Path;
using zov::PathFinder;
using zov::PathRequest;

// Builds one fixed grid graph and derives from it the plain edge lists and the Boost graph that
// the competitors search, so the sides work on the same edges and costs. These structures are
// function-local statics, made on first use and shared by the benchmarks. Each benchmark first
// runs an agreement check, which compares the results and also forces that building to happen
// before the timed loop. When a check fails, the benchmark returns without entering its loop.
// Cells are named by coordinates on the path finder's side and by a row-major index on the
// competitors' side.
constexpr int32_t kWidth = 200;
constexpr int32_t kHeight = 150;
constexpr iVector2 kStart{1, 1};
// The route runs from (1, 1) to (198, 148), one cell in from the border at both ends.
constexpr iVector2 kGoal{kWidth - 2, kHeight - 2};
constexpr iVector2 kTreeStart{kWidth / 2, kHeight / 2};
// At 1 a step the ground mover can go 40 steps from the middle with this.
constexpr float kTreeBudget = 40.0f;
// An edge is usable when it shares no flag with the mover's mask. Flight edges carry kAir, so this
// mask leaves the ground mover the walk edges.
constexpr uint32_t kGroundForbidden = zov::NavigationFlags::kAir;
// No edge is built with this flag here, so the flyer may use both walk and flight edges.
constexpr uint32_t kFlyerForbidden = zov::NavigationFlags::kEnemy;

// The mask itself tells the movers apart. The caches below use this answer to choose between two
// slots, so two masks that agree on kAir would share one slot even if their other flags differed.
bool IsFlyer(uint32_t forbidden)
{
    return (forbidden & zov::NavigationFlags::kAir) == 0;
}

// Made once with a fixed seed, so the searches in all benchmarks, and in each run of the program,
// meet the same obstacles. Cells are stored row by row, cell (x, y) at y * kWidth + x.
const std::vector<bool>& Blocked()
{
    static const std::vector<bool> blocked = [] {
        std::vector<bool> cells(kWidth * kHeight, false);
        zov::Random random(2026, 15);
        for (int32_t n = 0; n < 300; ++n) {
            const int32_t w = 2 + random.NextInt(8);
            const int32_t h = 2 + random.NextInt(8);
            // Subtracting the block's size from the range keeps the whole block on the map, so the
            // stamping loops need no bounds test. Blocks may overlap.
            const int32_t x = random.NextInt(kWidth - w);
            const int32_t y = random.NextInt(kHeight - h);
            for (int32_t yy = y; yy < y + h; ++yy) {
                for (int32_t xx = x; xx < x + w; ++xx) {
                    cells[static_cast<size_t>(yy * kWidth + xx)] = true;
                }
            }
        }
        // The search ends are freed after all blocks are stamped, since a later block could cover
        // them again. Only the cell itself is opened; its neighbours stay as they are.
        for (iVector2 keep : {kStart, kGoal, kTreeStart}) {
            cells[static_cast<size_t>(keep.y * kWidth + keep.x)] = false;
        }
        return cells;
    }();
    return blocked;
}

bool IsFree(int32_t x, int32_t y)
{
    // The bounds come before the lookup, so callers may ask about cells one step off the map, such
    // as x = -1, and get false without the array being read.
    return x >= 0 && y >= 0 && x < kWidth && y < kHeight && !Blocked()[static_cast<size_t>(y * kWidth + x)];
}

Graph& WalkGraph()
{
    static Graph graph;
    // The static flag makes the filling run once, while the graph itself stays a separate static
    // that the lambda fills in place. The edges hold pointers to its nodes, so the graph must not
    // be rebuilt or copied elsewhere once they exist.
    static const bool built = [] {
        graph.Rebuild({kWidth, kHeight});
        const iVector2 walks[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        const iVector2 flights[] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
        for (int32_t y = 0; y < kHeight; ++y) {
            for (int32_t x = 0; x < kWidth; ++x) {
                if (!IsFree(x, y)) {
                    // A blocked cell keeps its node but gets no edges, and no neighbour links to
                    // it, because the target of an edge must be free as well.
                    continue;
                }
                GraphNode* node = graph.GetNode({x, y});
                node->m_kind = 0x4;
                for (iVector2 step : walks) {
                    if (IsFree(x + step.x, y + step.y)) {
                        // Walk edges carry no flags, so no mask can forbid them.
                        node->m_edges.push_back({node, graph.GetNode({x + step.x, y + step.y}), 0, 0});
                    }
                }
                for (iVector2 step : flights) {
                    // Only the diagonal target is tested, so a flight may pass between two blocked
                    // cells that touch at a corner.
                    if (IsFree(x + step.x, y + step.y)) {
                        node->m_edges.push_back(
                            {node, graph.GetNode({x + step.x, y + step.y}), 5, zov::NavigationFlags::kAir});
                    }
                }
            }
        }
        return true;
    }();
    (void)built;
    return graph;
}

PathRequest Request(iVector2 start, iVector2 goal, uint32_t forbidden, float budget)
{
    PathRequest request;
    request.m_start = start;
    request.m_goal = goal;
    request.m_forbidden = forbidden;
    request.m_budget = budget;
    return request;
}

// The number of a cell in the edge lists, the distance arrays and the Boost graph. The goal (198,
// 148) becomes 148 * 200 + 198 = 29,798.
int32_t Index(iVector2 tile)
{
    return tile.y * kWidth + tile.x;
}

// The straight-line distance in tile widths, with rows counted as half a width. From (1, 1) to
// (198, 148) that is dx = 197 and dy = 73.5, about 210.3. A route that pays the distance of its
// steps can't be shorter than the straight line, so the estimate never overshoots. For the ground
// mover it is 0, which turns A* into Dijkstra's order.
float Estimate(uint32_t forbidden, int32_t from, int32_t to)
{
    if (!IsFlyer(forbidden)) {
        return 0.0f;
    }
    const float dx = static_cast<float>(to % kWidth - from % kWidth);
    const float dy = 0.5f * static_cast<float>(to / kWidth - from / kWidth);
    return std::sqrt(dx * dx + dy * dy);
}

// The edges a mover may use, as the competitors see them.
struct Arc
{
    int32_t to;
    float cost;
};

// Built from the walk graph on first use and cached per kind of mover, an empty table meaning not
// yet built. The costs come from Path::GetEdgeCost, so a difference in the totals points to a
// search and not to the pricing.
const std::vector<std::vector<Arc>>& Arcs(uint32_t forbidden)
{
    static std::vector<std::vector<Arc>> tables[2];
    std::vector<std::vector<Arc>>& arcs = tables[IsFlyer(forbidden) ? 1 : 0];
    if (arcs.empty()) {
        // The start, goal and budget are blank, and the table is reused for requests with other
        // ends and budgets. An edge's cost must therefore depend on nothing in the request but the
        // mover's mask.
        PathRequest request = Request({}, {}, forbidden, 0.0f);
        arcs.resize(static_cast<size_t>(kWidth * kHeight));
        for (GraphNode& node : WalkGraph().GetNodes()) {
            for (const zov::PathEdge& edge : node.m_edges) {
                if ((edge.m_flags & forbidden) == 0) {
                    arcs[static_cast<size_t>(Index(node.m_cell))].push_back(
                        {Index(edge.m_to->m_cell), Path::GetEdgeCost(request, edge)});
                }
            }
        }
    }
    return arcs;
}

// Costs from start: to the goal only when goal >= 0, else everything within budget.
std::vector<float> Dijkstra(uint32_t forbidden, int32_t start, int32_t goal, float budget)
{
    const auto& arcs = Arcs(forbidden);
    using Entry = std::pair<float, int32_t>;
    // Infinity marks a cell not reached, and stays there for cells that can't be reached or lie
    // beyond the budget.
    std::vector<float> distance(arcs.size(), std::numeric_limits<float>::infinity());
    // std::greater turns the queue into a min-heap, so the cheapest entry comes out first; equal
    // costs are ordered by cell index.
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
    distance[static_cast<size_t>(start)] = 0.0f;
    open.emplace(0.0f, start);
    while (!open.empty()) {
        const auto [d, index] = open.top();
        open.pop();
        // The queue can't lower the cost of an entry, so a better route pushes a second one. A
        // cell pushed at 5 and then at 4 is expanded at 4, and the later entry with 5 is dropped
        // here.
        if (d > distance[static_cast<size_t>(index)]) {
            continue;
        }
        // Edge costs are not negative, so the goal's cost is final once it is taken out. Other
        // cells may then still hold provisional costs. A goal of -1 matches no index and lets the
        // search run until the queue is empty.
        if (index == goal) {
            break;
        }
        for (const Arc& arc : arcs[static_cast<size_t>(index)]) {
            const float next = d + arc.cost;
            // A cost equal to the budget is still accepted. Testing before the store keeps cells
            // beyond the budget at infinity, not merely unexpanded.
            if (next <= budget && next < distance[static_cast<size_t>(arc.to)]) {
                distance[static_cast<size_t>(arc.to)] = next;
                open.emplace(next, arc.to);
            }
        }
    }
    return distance;
}

using BoostGraph = boost::adjacency_list<boost::vecS, boost::vecS, boost::directedS, boost::no_property,
                                         boost::property<boost::edge_weight_t, float>>;

// One graph per kind of mover, converted from the same edge lists on first use. With vecS storage
// the vertices are numbered from 0, so a vertex number is the cell index and results can be
// compared without a mapping.
const BoostGraph& Boost(uint32_t forbidden)
{
    // Built in place: copying an adjacency list trips a false maybe-uninitialized in g++.
    static std::unique_ptr<BoostGraph> graphs[2];
    std::unique_ptr<BoostGraph>& graph = graphs[IsFlyer(forbidden) ? 1 : 0];
    if (!graph) {
        const auto& arcs = Arcs(forbidden);
        graph = std::make_unique<BoostGraph>(arcs.size());
        for (size_t from = 0; from < arcs.size(); ++from) {
            for (const Arc& arc : arcs[from]) {
                boost::add_edge(from, static_cast<size_t>(arc.to), arc.cost, *graph);
            }
        }
    }
    return *graph;
}

// Carries no data. It is thrown by the visitor to leave astar_search, which offers no return value
// for stopping early, and is caught in BoostSearch.
struct StopSearch
{
};

// The heuristic handed to astar_search. A negative goal means there is nothing to aim at, so the
// estimate is 0 and vertices come out in order of cost.
class BoostEstimate : public boost::astar_heuristic<BoostGraph, float>
{
public:
    BoostEstimate(uint32_t forbidden, int32_t goal) : m_forbidden(forbidden), m_goal(goal) {}
    float operator()(size_t v) const
    {
        return m_goal < 0 ? 0.0f : Estimate(m_forbidden, static_cast<int32_t>(v), m_goal);
    }

private:
    uint32_t m_forbidden;
    int32_t m_goal;
};

// Stops at the goal, or at the first vertex past the budget.
class BoostStop : public boost::default_astar_visitor
{
public:
    // Keeps a pointer to the caller's distances, which the search updates as it runs, so that
    // vector must outlive the search. Boost passes visitors by value, and the copies share the
    // same vector through the pointer.
    BoostStop(int32_t goal, float budget, const std::vector<float>& distance)
        : m_goal(goal), m_budget(budget), m_distance(&distance)
    {
    }
    void examine_vertex(size_t v, const BoostGraph&) const
    {
        // The budget test is sound for ending the whole search because the budgeted runs have no
        // goal and so a zero estimate: vertices come out by rising cost, and after the first one
        // past the budget all others are past it too.
        if (static_cast<int32_t>(v) == m_goal || (*m_distance)[v] > m_budget) {
            throw StopSearch();
        }
    }

private:
    int32_t m_goal;
    float m_budget;
    const std::vector<float>* m_distance;
};

// Returns costs by cell index, as Dijkstra does, with one difference: cells just outside the
// budget may hold a finite cost above it, because the visitor stops on examining a vertex and not
// on storing its cost.
std::vector<float> BoostSearch(uint32_t forbidden, int32_t start, int32_t goal, float budget)
{
    const BoostGraph& graph = Boost(forbidden);
    const size_t count = boost::num_vertices(graph);
    // The maps live here and the search writes through pointers to them, so the costs found so far
    // survive the exception. They are allocated anew in each call, so that belongs to the measured
    // time, as the distance vector does in Dijkstra.
    std::vector<float> distance(count, std::numeric_limits<float>::infinity());
    std::vector<float> rank(count, std::numeric_limits<float>::infinity());
    std::vector<size_t> predecessor(count);
    std::vector<boost::default_color_type> color(count);
    try {
        boost::astar_search(graph, static_cast<size_t>(start), BoostEstimate(forbidden, goal),
                            boost::visitor(BoostStop(goal, budget, distance))
                                .predecessor_map(predecessor.data())
                                .distance_map(distance.data())
                                .rank_map(rank.data())
                                .color_map(color.data())
                                .weight_map(boost::get(boost::edge_weight, graph))
                                .vertex_index_map(boost::get(boost::vertex_index, graph))
                                .distance_inf(std::numeric_limits<float>::infinity())
                                .distance_zero(0.0f));
    } catch (const StopSearch&) {
    }
    return distance;
}

float FindPathCost(PathFinder& finder, uint32_t forbidden)
{
    Path path;
    // The budget is in effect unlimited: the map has 30,000 cells, so at 1 a step a route without
    // loops costs less than 30,000. An empty path gives -1, which no real cost can be.
    finder.FindPath(Request(kStart, kGoal, forbidden, 1.0e6f), path);
    return path.IsEmpty() ? -1.0f : path.m_cost;
}

bool Near(float a, float b)
{
    // The tolerance is relative to b but never below 1e-4. For a cost of 200 it is 0.02, which
    // allows for float sums added up in a different order.
    return std::abs(a - b) <= 1e-4f * std::max(1.0f, std::abs(b));
}

// Runs the three searches once on the long route. A false result has already marked the run as an
// error, so the caller must return without starting its loop.
bool FindPathCostsAgree(benchmark::State& state, uint32_t forbidden)
{
    PathFinder finder(&WalkGraph());
    const float ours = FindPathCost(finder, forbidden);
    const float dijkstra = Dijkstra(forbidden, Index(kStart), Index(kGoal), 1.0e6f)[Index(kGoal)];
    const float boost = BoostSearch(forbidden, Index(kStart), Index(kGoal), 1.0e6f)[Index(kGoal)];
    state.counters["cost"] = ours;
    // A missing path counts as a failure even if the others find none either, since there would be
    // nothing to time.
    if (ours < 0.0f || !Near(ours, dijkstra) || !Near(ours, boost)) {
        state.SkipWithError("the searches disagree on the path cost");
        return false;
    }
    return true;
}

// Every node of the tree at the cost Dijkstra gives it, and every node Dijkstra keeps
// within the budget (short of rounding at its edge) in the tree.
bool TreeCostsAgree(benchmark::State& state, uint32_t forbidden)
{
    PathFinder finder(&WalkGraph());
    const auto tree = finder.BuildPathTree(Request(kTreeStart, {}, forbidden, kTreeBudget));
    const std::vector<float> dijkstra = Dijkstra(forbidden, Index(kTreeStart), -1, kTreeBudget);
    const std::vector<float> boost = BoostSearch(forbidden, Index(kTreeStart), -1, kTreeBudget);
    bool agree = true;
    for (const zov::PathTree::Entry& entry : tree->GetEntries()) {
        const size_t i = static_cast<size_t>(Index(entry.m_node->m_cell));
        agree = agree && Near(entry.m_cost, dijkstra[i]) && Near(entry.m_cost, boost[i]);
    }
    size_t inside = 0;
    for (float d : dijkstra) {
        // The small margin leaves out cells whose cost is right at 40, which rounding could put on
        // either side of the budget in different searches. Unreached cells are infinite and are
        // not counted.
        inside += d <= kTreeBudget - 1e-3f ? 1 : 0;
    }
    state.counters["reached"] = static_cast<double>(tree->GetEntries().size());
    // The loop above looks only at cells that are in the tree; comparing the sizes is what notices
    // a tree with too few.
    if (!agree || tree->GetEntries().size() < inside) {
        state.SkipWithError("the searches disagree on the reachable area");
        return false;
    }
    return true;
}

void BM_FindPath(benchmark::State& state, uint32_t forbidden)
{
    if (!FindPathCostsAgree(state, forbidden)) {
        return;
    }
    // Constructed outside the loop, so its set-up is not part of the time and one finder serves
    // all iterations.
    PathFinder finder(&WalkGraph());
    for (auto _ : state) {
        benchmark::DoNotOptimize(FindPathCost(finder, forbidden));
    }
}

void BM_BoostAStar(benchmark::State& state, uint32_t forbidden)
{
    if (!FindPathCostsAgree(state, forbidden)) {
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(BoostSearch(forbidden, Index(kStart), Index(kGoal), 1.0e6f)[Index(kGoal)]);
    }
}

void BM_PriorityQueueDijkstra(benchmark::State& state, uint32_t forbidden)
{
    if (!FindPathCostsAgree(state, forbidden)) {
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(Dijkstra(forbidden, Index(kStart), Index(kGoal), 1.0e6f)[Index(kGoal)]);
    }
}

void BM_BuildPathTree(benchmark::State& state, uint32_t forbidden)
{
    if (!TreeCostsAgree(state, forbidden)) {
        return;
    }
    PathFinder finder(&WalkGraph());
    for (auto _ : state) {
        benchmark::DoNotOptimize(finder.BuildPathTree(Request(kTreeStart, {}, forbidden, kTreeBudget)));
    }
}

void BM_BoostAStarWithinBudget(benchmark::State& state, uint32_t forbidden)
{
    if (!TreeCostsAgree(state, forbidden)) {
        return;
    }
    for (auto _ : state) {
        // Goal -1 gives Boost a zero estimate, so this measures its A* machinery doing plain
        // Dijkstra work up to the budget.
        benchmark::DoNotOptimize(BoostSearch(forbidden, Index(kTreeStart), -1, kTreeBudget));
    }
}

void BM_PriorityQueueDijkstraWithinBudget(benchmark::State& state, uint32_t forbidden)
{
    if (!TreeCostsAgree(state, forbidden)) {
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(Dijkstra(forbidden, Index(kTreeStart), -1, kTreeBudget));
    }
}

void BM_FindPathVsDijkstra(benchmark::State& state, uint32_t forbidden)
{
    if (!FindPathCostsAgree(state, forbidden)) {
        return;
    }
    PathFinder finder(&WalkGraph());
    // Each side runs its complete search, including the making of its result, so the ratio
    // compares whole calls.
    zov::bench::SideBySide(
        state, [&] { benchmark::DoNotOptimize(FindPathCost(finder, forbidden)); },
        [&] { benchmark::DoNotOptimize(Dijkstra(forbidden, Index(kStart), Index(kGoal), 1.0e6f)[Index(kGoal)]); });
}

void BM_BuildPathTreeVsDijkstra(benchmark::State& state, uint32_t forbidden)
{
    if (!TreeCostsAgree(state, forbidden)) {
        return;
    }
    PathFinder finder(&WalkGraph());
    zov::bench::SideBySide(
        state, [&] { benchmark::DoNotOptimize(finder.BuildPathTree(Request(kTreeStart, {}, forbidden, kTreeBudget))); },
        [&] { benchmark::DoNotOptimize(Dijkstra(forbidden, Index(kTreeStart), -1, kTreeBudget)); });
}

// The label after the function name goes into the benchmark's name, and the mask is passed as the
// extra argument.
BENCHMARK_CAPTURE(BM_FindPathVsDijkstra, ground, kGroundForbidden)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FindPathVsDijkstra, flyer, kFlyerForbidden)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BuildPathTreeVsDijkstra, ground, kGroundForbidden)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BuildPathTreeVsDijkstra, flyer, kFlyerForbidden)->Unit(benchmark::kMicrosecond);
// Each group of three lists our search and its two competitors for one mover, so their times
// appear next to each other.
BENCHMARK_CAPTURE(BM_FindPath, ground, kGroundForbidden)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BoostAStar, ground, kGroundForbidden)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PriorityQueueDijkstra, ground, kGroundForbidden)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FindPath, flyer, kFlyerForbidden)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BoostAStar, flyer, kFlyerForbidden)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PriorityQueueDijkstra, flyer, kFlyerForbidden)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BuildPathTree, ground, kGroundForbidden)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BoostAStarWithinBudget, ground, kGroundForbidden)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PriorityQueueDijkstraWithinBudget, ground, kGroundForbidden)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BuildPathTree, flyer, kFlyerForbidden)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BoostAStarWithinBudget, flyer, kFlyerForbidden)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PriorityQueueDijkstraWithinBudget, flyer, kFlyerForbidden)->Unit(benchmark::kMicrosecond);

} // namespace
