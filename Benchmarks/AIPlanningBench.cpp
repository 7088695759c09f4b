// The planning of one enemy turn on the actor test ship: a gunner of the sample "ai_plain"
// tuning walking 4 tiles, facing 6 or 9 crew actors.
//   PlanningWorstUnit: the dearest single OrderPlanner::ChooseOrder call of a planning
//     (one update's unit of work), as its own time and a fraction of the 16.7 ms frame.
//   PlanningWholeTurn: every ChooseOrder call of a planning, until an order is chosen.
//   TileScoringPathSearch: the scoring of a "Fire" order on each reachable tile as the
//     attack orders do it, with the distance terms' path searches (two per opponent and
//     tile).
//   TileScoringDistanceField: the same scoring fed by one Dijkstra field per opponent,
//     built once per planning from the opponent's tile and read for every tile. The own
//     steps come from the same field walked backwards, which is exact only where the walk
//     graph's edges go both ways (drops and jumps may differ): "field_mismatches" counts
//     the tiles whose terms differ from the path-search scoring.
// Run from the source tree, or with ZOV_SOURCE_DIR naming it. For the cost in instructions
// of each planner update, run one planning benchmark under valgrind --tool=callgrind
// --dump-before='zov::OrderPlanner::ChooseOrder(zov::Actor&)'
// --dump-after='zov::OrderPlanner::ChooseOrder(zov::Actor&)': every dump triggered after a
// call holds that call alone, the largest being the worst unit.

#include "AIDefinition.h"
#include "AIOrder.h"
#include "AIPlanningShip.h"
#include "AIScoring.h"
#include "Action.h"
#include "Actor.h"
#include "ActorDefinition.h"
#include "ActorMovementSimulator.h"
#include "ActorSimulator.h"
#include "NavigationFlags.h"
#include "OrderPlanner.h"
#include "Path.h"
#include "PathFinder.h"
#include "Random.h"
#include "Simulator.h"
#include "WorldState.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace zov {
namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr uint32_t kSeed = 5;

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point start, Clock::time_point stop)
{
    return std::chrono::duration<double>(stop - start).count();
}

// One planning from scratch with the same draws every time; the seconds of each call.
std::vector<double> PlanOnce(OrderPlanner& planner, Actor& gunner)
{
    std::vector<double> calls;
    planner.Reset();
    CreateGlobalRandom(kSeed);
    while (planner.GetChosen() < 0 && calls.size() < 10000) {
        const Clock::time_point start = Clock::now();
        planner.ChooseOrder(gunner);
        calls.push_back(Seconds(start, Clock::now()));
    }
    return calls;
}

void BM_PlanningWorstUnit(benchmark::State& state)
{
    test::AIPlanningShip ship("aps_gunner", static_cast<size_t>(state.range(0)));
    OrderPlanner planner(&ship.GetSimulator(), &ship.World());
    double total = 0.0;
    int64_t plannings = 0;
    size_t calls = 0;
    for (auto _ : state) {
        const std::vector<double> times = PlanOnce(planner, *ship.gunner);
        const double worst = *std::max_element(times.begin(), times.end());
        state.SetIterationTime(worst);
        total += worst;
        calls = times.size();
        ++plannings;
    }
    state.counters["calls"] = static_cast<double>(calls);
    state.counters["frame_fraction"] = plannings > 0 ? total / static_cast<double>(plannings) / kFrameSeconds : 0.0;
}
BENCHMARK(BM_PlanningWorstUnit)->Arg(6)->Arg(9)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_PlanningWholeTurn(benchmark::State& state)
{
    test::AIPlanningShip ship("aps_gunner", static_cast<size_t>(state.range(0)));
    OrderPlanner planner(&ship.GetSimulator(), &ship.World());
    double total = 0.0;
    int64_t plannings = 0;
    size_t orders = 0;
    for (auto _ : state) {
        const std::vector<double> times = PlanOnce(planner, *ship.gunner);
        double sum = 0.0;
        for (double t : times) {
            sum += t;
        }
        state.SetIterationTime(sum);
        total += sum;
        orders = planner.GetOrders().size();
        ++plannings;
    }
    state.counters["orders"] = static_cast<double>(orders);
    state.counters["frame_fraction"] = plannings > 0 ? total / static_cast<double>(plannings) / kFrameSeconds : 0.0;
}
BENCHMARK(BM_PlanningWholeTurn)->Arg(6)->Arg(9)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The opponents the distance terms look at: the same filter as the scoring's.
std::vector<Actor*> DistanceOpponents(const ActorContext& context)
{
    std::vector<Actor*> out;
    for (const auto& [id, entity] : context.world->GetRegistry().GetActorView()) {
        Actor& enemy = static_cast<Actor&>(*entity);
        if (enemy.GetRemovalState() == 0 && !enemy.GetActorDefinition().m_isFlying &&
            CanTarget(*context.actor, enemy)) {
            out.push_back(&enemy);
        }
    }
    return out;
}

// Path edges from the opponent's tile to every tile it reaches, cheapest path first.
class DistanceField
{
public:
    DistanceField(WorldState& world, const Actor& from)
    {
        const ActorDefinition& definition = from.GetActorDefinition();
        PathRequest request;
        request.m_start = from.GetTile();
        request.m_budget = std::numeric_limits<float>::max();
        request.m_forbidden = definition.m_pathBlock & ~NavigationFlags::kEnemy;
        request.m_jumpHeight = definition.m_jumpHeight;
        m_start = request.m_start;
        m_tree = world.m_pathFinder->BuildPathTree(request);
    }

    // -1 when the tile was not reached.
    int32_t Steps(const iVector2& tile) const
    {
        if (tile == m_start) {
            return 0;
        }
        if (m_tree == nullptr || !m_tree->BuildPath(tile, m_scratch)) {
            return -1;
        }
        return static_cast<int32_t>(m_scratch.m_nodes.size());
    }

private:
    iVector2 m_start;
    PathTreePtr m_tree;
    mutable Path m_scratch;
};

// The distance terms as the scoring adds them, with both step counts read from the fields.
void AddDistanceTermsFromFields(const ActorContext& context, const std::vector<DistanceField>& fields, AIOrder& order)
{
    const AIDefinition& ai = GetAIDefinition(*context.actor);
    const AIWeight& tooClose = ai.m_optimalEnemyDistanceTooCloseWeight;
    const AIWeight& tooFar = ai.m_optimalEnemyDistanceTooFarWeight;
    if (!tooClose.IsSet() && !tooFar.IsSet()) {
        return;
    }
    int32_t nearest = INT32_MAX;
    for (const DistanceField& field : fields) {
        const int32_t s = field.Steps(context.tile);
        if (s >= 0) {
            nearest = std::min(nearest, s);
        }
    }
    const int64_t optimal = ai.m_optimalEnemyDistance;
    const int64_t closeBy = optimal - nearest;
    if (closeBy > 0 && tooClose.IsSet()) {
        order.AddWeight(tooClose, static_cast<float>(closeBy));
    }
    const int64_t farBy = static_cast<int64_t>(nearest) - optimal;
    if (nearest != INT32_MAX && farBy > 0 && tooFar.IsSet()) {
        order.AddWeight(tooFar, static_cast<float>(farBy));
    }
}

// A "Fire" order's score on one tile as the attack orders build it (without the aim spread).
template <typename AddDistance>
float ScoreFireOrder(const ActorContext& context, AddDistance&& addDistance)
{
    const AIDefinition& ai = GetAIDefinition(*context.actor);
    Entity* target = nullptr;
    float angle = 0.0f;
    bool throughCover = false;
    if (!ChooseTargetAndAim(context, target, angle, throughCover, ai.m_maxTargetRange) || target == nullptr) {
        return 0.0f;
    }
    AIOrder order;
    order.AddWeight(ai.m_attackOrderBaseWeight, 0.0f);
    if (ai.m_checkProximityAtCurrent || context.moved) {
        addDistance(context, order);
    }
    AddCoverTerms(context, order);
    AddCamperTerm(context, order);
    return order.score;
}

struct TileScoringSet
{
    explicit TileScoringSet(size_t opponents) : ship("aps_gunner", opponents)
    {
        ship.GetSimulator().GetActorSimulator().GetMovement().GetReachableTiles(
            *ship.gunner, ship.gunner->GetTile(), tiles, 0.0f, ship.gunner->GetActorDefinition().m_walkDistance);
    }

    test::AIPlanningShip ship;
    std::vector<iVector2> tiles;
};

void BM_TileScoringPathSearch(benchmark::State& state)
{
    TileScoringSet set(static_cast<size_t>(state.range(0)));
    const ActorContext here(&set.ship.GetSimulator(), &set.ship.World(), *set.ship.gunner);
    for (auto _ : state) {
        CreateGlobalRandom(kSeed);
        float sum = 0.0f;
        for (const iVector2& tile : set.tiles) {
            sum += ScoreFireOrder(ActorContext::AtTile(here, tile),
                                  [](const ActorContext& c, AIOrder& o) { AddDistanceTerms(c, o); });
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["tiles"] = static_cast<double>(set.tiles.size());
}
BENCHMARK(BM_TileScoringPathSearch)->Arg(6)->Arg(9)->Unit(benchmark::kMicrosecond);

void BM_TileScoringDistanceField(benchmark::State& state)
{
    TileScoringSet set(static_cast<size_t>(state.range(0)));
    WorldState& world = set.ship.World();
    const ActorContext here(&set.ship.GetSimulator(), &world, *set.ship.gunner);

    // How often the fields disagree with the path searches, checked once before timing.
    int32_t mismatches = 0;
    {
        std::vector<DistanceField> fields;
        for (Actor* opponent : DistanceOpponents(here)) {
            fields.emplace_back(world, *opponent);
        }
        for (const iVector2& tile : set.tiles) {
            const ActorContext context = ActorContext::AtTile(here, tile);
            AIOrder searched;
            AddDistanceTerms(context, searched);
            AIOrder fielded;
            AddDistanceTermsFromFields(context, fields, fielded);
            mismatches += searched.score != fielded.score ? 1 : 0;
        }
    }

    for (auto _ : state) {
        CreateGlobalRandom(kSeed);
        std::vector<DistanceField> fields;
        for (Actor* opponent : DistanceOpponents(here)) {
            fields.emplace_back(world, *opponent);
        }
        float sum = 0.0f;
        for (const iVector2& tile : set.tiles) {
            sum += ScoreFireOrder(ActorContext::AtTile(here, tile), [&fields](const ActorContext& c, AIOrder& o) {
                AddDistanceTermsFromFields(c, fields, o);
            });
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["tiles"] = static_cast<double>(set.tiles.size());
    state.counters["field_mismatches"] = static_cast<double>(mismatches);
}
BENCHMARK(BM_TileScoringDistanceField)->Arg(6)->Arg(9)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace zov
