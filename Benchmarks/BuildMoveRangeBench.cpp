// The movement range of one actor on an 85 x 85-tile ship (decks every 5 rows joined by
// ladders every 12 columns, twelve enemies on the decks) for walk budgets of 10 to 40:
// the whole range update (search and marking), the path-tree search alone, a plain
// std::priority_queue Dijkstra over the same edges, costs and budget, and the marking
// passes apart (cover, occupancy, running and dead ends are timed as the update minus
// the search; cover and occupancy also on their own). Then path-length queries between
// deck tiles per second. The set-up checks that the Dijkstra reaches as many nodes as
// the tree and reports a run where they differ as an error.
//
// The "vs Dijkstra" runs time the range update and the path tree turn about with the
// Dijkstra in one loop, for the walker and for a flyer hovering between the decks, and
// give the Dijkstra's time over ours as "speed" (the goal: at least 1).

#include "DeckShipWorld.h"

#include "ActorMovementSimulator.h"
#include "ActorSimulator.h"
#include "NavigationFlags.h"
#include "PathFinder.h"
#include "Random.h"
#include "SideBySide.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <queue>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

using namespace zov;

constexpr iVector2 kWalkerCell{40, 43};
constexpr iVector2 kFlyerCell{28, 41};

void LoadWalkerDefinition()
{
    static pugi::xml_document actors;
    if (ActorDefinition::GetTable().Find("bench_walker") == nullptr) {
        actors.load_string(R"(<ActorDefinitions>
            <Actor><Name>bench_walker</Name><Faction>rangers</Faction><HitPoints>5</HitPoints>
                <CollisionBox>-20;-90;40;90</CollisionBox><PathBlock>air|door_locked</PathBlock>
                <JumpHeight>4</JumpHeight></Actor>
            <Actor><Name>bench_flyer</Name><Faction>rangers</Faction><HitPoints>5</HitPoints>
                <CollisionBox>-20;-90;40;90</CollisionBox><PathBlock>door_locked</PathBlock>
                <IsFlying>true</IsFlying></Actor>
        </ActorDefinitions>)");
        LoadDefinitionEntries(ActorDefinition::GetTable(), actors.document_element(), "bench_actors.xml");
    }
}

// The walker on the deck ship among twelve enemies.
class BenchWorld : public bench::DeckShipWorld
{
public:
    BenchWorld() : DeckShipWorld(LoadWalkerDefinition)
    {
        walker = &Spawn("bench_walker", kWalkerCell);
        flyer = &Spawn("bench_flyer", kFlyerCell);
        Random random(2026, 23);
        for (int32_t n = 0; n < 12; ++n) {
            const iVector2 cell = RandomDeckCell(random);
            if (IsDeckCell(cell) && cell != kWalkerCell && cell != kFlyerCell) {
                Spawn("ats_enemy", cell);
            }
        }
    }

    Actor& Spawn(const char* definition, const iVector2& cell)
    {
        Actor& added = AddActor(definition, cell);
        added.m_currentNode = ship->GetNodeAt(cell);
        return added;
    }

    ActorMovementSimulator& Movement() { return simulator.GetActorSimulator().GetMovement(); }

    PathRequest RangeRequest(float budget, bool flying = false) const
    {
        const Actor& mover = flying ? *flyer : *walker;
        PathRequest request;
        request.m_start = flying ? kFlyerCell : kWalkerCell;
        request.m_budget = budget;
        request.m_forbidden = mover.GetActorDefinition().m_pathBlock;
        request.m_jumpHeight = mover.GetActorDefinition().m_jumpHeight;
        return request;
    }

    Actor* walker = nullptr;
    Actor* flyer = nullptr;
};

BenchWorld& Bench()
{
    static BenchWorld world;
    return world;
}

// The competitor's view of the graph: flat arrays of the edges a mover may use.
struct BenchArc
{
    int32_t to;
    float cost;
};

struct BenchArcs
{
    std::vector<std::vector<BenchArc>> arcs;
    int32_t start = 0;
};

BenchArcs MakeArcs(bool flying)
{
    BenchWorld& world = Bench();
    const PathRequest request = world.RangeRequest(0.0f, flying);
    std::vector<GraphNode>& nodes = world.ship->GetGraph().GetNodes();
    BenchArcs built;
    built.arcs.resize(nodes.size());
    for (GraphNode& node : nodes) {
        const auto from = static_cast<size_t>(&node - nodes.data());
        for (const PathEdge& edge : node.m_edges) {
            const bool jumpTooHigh =
                edge.m_type == 4 && std::abs(edge.m_to->m_tile.y - edge.m_from->m_tile.y) > request.m_jumpHeight;
            if ((edge.m_flags & request.m_forbidden) == 0 && !jumpTooHigh &&
                (edge.m_to->m_dynamicFlags & request.m_forbidden) == 0) {
                built.arcs[from].push_back(
                    {static_cast<int32_t>(edge.m_to - nodes.data()), Path::GetEdgeCost(request, edge)});
            }
        }
    }
    built.start = static_cast<int32_t>(world.ship->GetNodeAt(request.m_start) - nodes.data());
    return built;
}

const BenchArcs& Arcs(bool flying = false)
{
    static const BenchArcs tables[2] = {MakeArcs(false), MakeArcs(true)};
    return tables[flying ? 1 : 0];
}

// Reached node count within budget.
size_t Dijkstra(float budget, std::vector<float>& distance, bool flying = false)
{
    const BenchArcs& table = Arcs(flying);
    using Entry = std::pair<float, int32_t>;
    distance.assign(table.arcs.size(), std::numeric_limits<float>::infinity());
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
    distance[static_cast<size_t>(table.start)] = 0.0f;
    open.emplace(0.0f, table.start);
    size_t reached = 0;
    while (!open.empty()) {
        const auto [d, index] = open.top();
        open.pop();
        if (d > distance[static_cast<size_t>(index)]) {
            continue;
        }
        ++reached;
        for (const BenchArc& arc : table.arcs[static_cast<size_t>(index)]) {
            const float next = d + arc.cost;
            if (next <= budget && next < distance[static_cast<size_t>(arc.to)]) {
                distance[static_cast<size_t>(arc.to)] = next;
                open.emplace(next, arc.to);
            }
        }
    }
    return reached;
}

void BM_UpdateMoveRange(benchmark::State& state)
{
    BenchWorld& world = Bench();
    world.walker->m_movementLeft = static_cast<float>(state.range(0));
    world.walker->m_actionsLeft = 0;
    for (auto _ : state) {
        world.Movement().Invalidate();
        world.Movement().UpdateMoveRange(*world.walker);
        benchmark::DoNotOptimize(world.World().m_walkRange.get());
    }
    state.counters["entries"] = static_cast<double>(world.World().m_walkRange->GetEntries().size());
}

void BM_BuildPathTree(benchmark::State& state)
{
    BenchWorld& world = Bench();
    const PathRequest request = world.RangeRequest(static_cast<float>(state.range(0)));
    size_t entries = 0;
    for (auto _ : state) {
        PathTreePtr tree = world.World().m_pathFinder->BuildPathTree(request);
        entries = tree->GetEntries().size();
        benchmark::DoNotOptimize(tree.get());
    }
    std::vector<float> distance;
    if (Dijkstra(request.m_budget, distance) != entries) {
        state.SkipWithError("the Dijkstra and the path tree reach different node counts");
    }
    state.counters["entries"] = static_cast<double>(entries);
}

void BM_PriorityQueueDijkstra(benchmark::State& state)
{
    (void)Arcs();
    const float budget = static_cast<float>(state.range(0));
    std::vector<float> distance;
    size_t reached = 0;
    for (auto _ : state) {
        reached = Dijkstra(budget, distance);
        benchmark::DoNotOptimize(distance.data());
    }
    state.counters["entries"] = static_cast<double>(reached);
}

// The cover pass alone over a built range.
void BM_MarkCover(benchmark::State& state)
{
    BenchWorld& world = Bench();
    const PathTreePtr tree = world.World().m_pathFinder->BuildPathTree(world.RangeRequest(state.range(0)));
    for (auto _ : state) {
        for (const PathTree::Entry& entry : tree->GetEntries()) {
            uint32_t right = 0;
            uint32_t left = 0;
            benchmark::DoNotOptimize(world.Movement().GetCoverWithObjects(entry.m_node->m_tile, right, left, 2));
        }
    }
}

// The occupancy pass alone: who stands on each entry and who stands beside it.
void BM_MarkOccupancy(benchmark::State& state)
{
    BenchWorld& world = Bench();
    ActorSimulator& actors = world.simulator.GetActorSimulator();
    const PathTreePtr tree = world.World().m_pathFinder->BuildPathTree(world.RangeRequest(state.range(0)));
    for (auto _ : state) {
        for (const PathTree::Entry& entry : tree->GetEntries()) {
            const iVector2& tile = entry.m_node->m_tile;
            benchmark::DoNotOptimize(actors.FindActorAtTile(tile, world.walker, false) == nullptr &&
                                     actors.HasAdjacentActors(*world.walker, tile, true));
        }
    }
}

void BM_GetPathLength(benchmark::State& state)
{
    BenchWorld& world = Bench();
    std::vector<iVector2> decks;
    for (GraphNode& node : world.ship->GetGraph().GetNodes()) {
        if ((node.m_kind & 0x1c) != 0 && node.m_ladder == 0) {
            decks.push_back(node.m_tile);
        }
    }
    Random random(2026, 24);
    std::vector<std::pair<iVector2, iVector2>> pairs;
    for (int32_t n = 0; n < 256; ++n) {
        pairs.emplace_back(decks[static_cast<size_t>(random.NextInt(static_cast<int32_t>(decks.size())))],
                           decks[static_cast<size_t>(random.NextInt(static_cast<int32_t>(decks.size())))]);
    }
    size_t next = 0;
    for (auto _ : state) {
        const auto& [from, to] = pairs[next++ % pairs.size()];
        benchmark::DoNotOptimize(world.Movement().GetPathLength(*world.walker, from, to));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

// The range update, or the bare path tree, against the Dijkstra, for the walker or the flyer.
void BM_VsDijkstra(benchmark::State& state, bool flying, bool wholeUpdate)
{
    BenchWorld& world = Bench();
    Actor& mover = flying ? *world.flyer : *world.walker;
    const float budget = static_cast<float>(state.range(0));
    mover.m_movementLeft = budget;
    mover.m_actionsLeft = 0;
    const PathRequest request = world.RangeRequest(budget, flying);
    std::vector<float> distance;
    size_t entries = 0;
    zov::bench::SideBySide(
        state,
        [&] {
            if (wholeUpdate) {
                world.Movement().Invalidate();
                world.Movement().UpdateMoveRange(mover);
                entries = world.World().m_walkRange->GetEntries().size();
            } else {
                PathTreePtr tree = world.World().m_pathFinder->BuildPathTree(request);
                entries = tree->GetEntries().size();
                benchmark::DoNotOptimize(tree.get());
            }
        },
        [&] {
            Dijkstra(budget, distance, flying);
            benchmark::DoNotOptimize(distance.data());
        });
    if (Dijkstra(budget, distance, flying) != entries) {
        state.SkipWithError("the Dijkstra and the path tree reach different node counts");
    }
    state.counters["entries"] = static_cast<double>(entries);
}

BENCHMARK_CAPTURE(BM_VsDijkstra, range_ground, false, true)->DenseRange(10, 40, 10)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_VsDijkstra, range_flyer, true, true)->DenseRange(10, 40, 10)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_VsDijkstra, tree_ground, false, false)->DenseRange(10, 40, 10)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_VsDijkstra, tree_flyer, true, false)->DenseRange(10, 40, 10)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UpdateMoveRange)->DenseRange(10, 40, 10)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildPathTree)->DenseRange(10, 40, 10)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PriorityQueueDijkstra)->DenseRange(10, 40, 10)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MarkCover)->DenseRange(10, 40, 10)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MarkOccupancy)->DenseRange(10, 40, 10)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GetPathLength)->Unit(benchmark::kMicrosecond);

} // namespace
