/*
 * Runs the AI's order calculators against a small planner mission and checks the kind, number,
 * sequence and score of the orders they append. A calculator adds to a caller's vector, draws on a
 * budget per update and returns true once finished, so it may need several calls. The name an
 * enemy is spawned with selects the tuning under test. The last test turns to the planner itself
 * and how it picks tiles for a flyer.
 */
#include "AIDefinition.h"
#include "AIOrder.h"
#include "AIScoring.h"
#include "Action.h"
#include "Actor.h"
#include "ApproachOrderCalculator.h"
#include "FleeOrdersCalculator.h"
#include "IdleOrderCalculator.h"
#include "OrderCalculator.h"
#include "OrderPlanner.h"
#include "OrderPlannerTestSupport.h"
#include "PrepareAttackOrdersCalculator.h"
#include "EntitySimulator.h"
#include "TestWorld.h"
#include "TileMap.h"
#include "TileMapSimulator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

// Queues calc alone and runs it update by update, as the planner would; the orders it
// built.
std::vector<AIOrder> RunCalculatorAlone(OrderPlanner& planner, const std::shared_ptr<OrderCalculator>& calc,
                                        Actor& actor)
{
    // Clears what an earlier run left, so one planner can serve several runs in a test.
    planner.Reset();
    planner.AddCalculator(calc, false);
    std::vector<AIOrder> orders;
    // The cap keeps a calculator that never finishes from hanging the test; the orders built so
    // far are then returned.
    for (int update = 0; update < 100; ++update) {
        int32_t budget = OrderPlanner::kBudgetPerUpdate;
        if (calc->Calculate(actor, orders, budget)) {
            break;
        }
        // Stopping unfinished is only allowed when the budget is used up. A calculator that gave
        // up early would waste the rest of each update.
        EXPECT_LT(budget, 1) << "stopped with budget left";
    }
    return orders;
}

TEST(OrderCalculators, PrepareWithoutAttackWeightsFailsAndQueuesTheApproach)
{
    test::PlannerTestMission t;
    Actor& enemy = t.SpawnEnemy("opt_approach", {6, 6});
    enemy.m_activated = true;
    t.Give(enemy, "walk");

    // The follow-up is set by hand. Since the enemy has no attack weights, prepare finishes at
    // once, leaves the budget untouched and puts the approach behind itself in the planner's
    // queue, hence index 1 below.
    auto prepare = std::make_shared<PrepareAttackOrdersCalculator>();
    prepare->m_onFailure = MakeApproachCalculator(GetAIDefinition(enemy));
    t.planner.AddCalculator(prepare, false);
    std::vector<AIOrder> orders;
    int32_t budget = OrderPlanner::kBudgetPerUpdate;
    EXPECT_TRUE(prepare->Calculate(enemy, orders, budget));
    EXPECT_FALSE(prepare->m_result);
    EXPECT_EQ(budget, OrderPlanner::kBudgetPerUpdate);
    EXPECT_TRUE(orders.empty());
    ASSERT_EQ(t.planner.GetCalculators().size(), 2u);
    EXPECT_NE(dynamic_cast<ApproachOrderCalculator*>(t.planner.GetCalculators()[1].get()), nullptr);

    // The whole planning then walks toward the captain.
    t.planner.Reset();
    t.PlanFully(enemy);
    const std::vector<AIOrder>& planned = t.planner.GetOrders();
    EXPECT_TRUE(std::any_of(planned.begin(), planned.end(),
                            [](const AIOrder& order) { return order.kind == kAIOrderApproach; }));
    EXPECT_TRUE(
        std::any_of(planned.begin(), planned.end(), [](const AIOrder& order) { return order.kind == kAIOrderIdle; }));
}

TEST(OrderCalculators, OnlyApproachEndTakesTheFarthestTileAlongThePath)
{
    test::PlannerTestMission t;
    Actor& all = t.SpawnEnemy("opt_approach", {6, 6});
    t.Give(all, "walk");
    const std::vector<AIOrder> every = RunCalculatorAlone(t.planner, std::make_shared<ApproachOrderCalculator>(), all);
    ASSERT_GE(every.size(), 2u);
    // Built from the far end back: the steps along the path fall.
    for (size_t i = 1; i < every.size(); ++i) {
        // The first term holds the step count along the path, so it must fall strictly from one
        // order to the next, as in 5, 4, 3. The front order is therefore the farthest tile.
        EXPECT_GT(every[i - 1].terms[0].x, every[i].terms[0].x);
    }
    const iVector2 farthest = every.front().tile;

    // Spawned on the same cell as the first enemy, so both follow a path from the same start and
    // the farthest tiles can be compared.
    Actor& endOnly = t.SpawnEnemy("opt_approach_end", {6, 6});
    t.Give(endOnly, "walk");
    const std::vector<AIOrder> end =
        RunCalculatorAlone(t.planner, std::make_shared<ApproachOrderCalculator>(), endOnly);
    ASSERT_EQ(end.size(), 1u);
    EXPECT_EQ(end[0].kind, kAIOrderApproach);
    EXPECT_EQ(end[0].tile, farthest);
}

TEST(OrderCalculators, FleeGainsFromItsLinearPartOnlyInsideTheOptimalDistance)
{
    struct Case
    {
        const char* ai;
        bool pressed;
    };
    for (const Case& c : {Case{"opt_flee_far", false}, Case{"opt_flee_close", true}}) {
        test::PlannerTestMission t;
        Actor& enemy = t.SpawnEnemy(c.ai, {6, 6});
        t.Give(enemy, "walk");
        const std::vector<AIOrder> orders =
            RunCalculatorAlone(t.planner, std::make_shared<FleeOrdersCalculator>(), enemy);
        ASSERT_EQ(orders.size(), 1u) << c.ai;
        EXPECT_EQ(orders[0].kind, kAIOrderFlee);
        ASSERT_EQ(orders[0].terms.size(), 1u);
        const int32_t steps = GetPathSteps(ActorContext(&t.mission.simulator, &t.mission.World(), enemy),
                                           t.mission.fixture.captain->GetTile());
        ASSERT_GT(steps, 2) << "the captain must stand beyond the far tuning's distance";
        // The close tuning gains one point for each step short of 20: at 5 steps the term is 15
        // and the score 0.5 + 15 = 15.5. The far tuning is already satisfied at this distance, so
        // its term is 0 and the constant 0.5 remains.
        const float expected = c.pressed ? static_cast<float>(20 - steps) : 0.0f;
        EXPECT_FLOAT_EQ(orders[0].terms[0].x, expected) << c.ai;
        EXPECT_FLOAT_EQ(orders[0].score, 0.5f + expected) << c.ai;
    }
}

TEST(OrderCalculators, IdlePrefersAttackOnlyBesideNonWalkingOrders)
{
    struct Case
    {
        int32_t otherKind;
        bool preferred;
    };
    for (const Case& c : {Case{kAIOrderApproach, false}, Case{kAIOrderMove, false}, Case{kAIOrderFlee, true},
                          Case{kAIOrderFire, true}, Case{kAIOrderIdle, true}}) {
        test::PlannerTestMission t;
        Actor& enemy = t.SpawnEnemy("opt_idle_prefer", {6, 6});
        auto idle = std::make_shared<IdleOrderCalculator>();
        t.planner.AddCalculator(idle, false);
        // One order of the given kind is already there when idle runs, because its score depends
        // on what was built before it. Idle appends its own as orders[1]. Fleeing falls on the
        // non-walking side here, unlike approach and move.
        std::vector<AIOrder> orders(1);
        orders[0].kind = c.otherKind;
        int32_t budget = OrderPlanner::kBudgetPerUpdate;
        EXPECT_TRUE(idle->Calculate(enemy, orders, budget));
        ASSERT_EQ(orders.size(), 2u);
        EXPECT_FLOAT_EQ(orders[1].score, c.preferred ? -1.0f : 1.0f) << c.otherKind;
    }
}

TEST(OrderCalculators, FlyersTakeOddColumnsOnlyWhenEvenOnesAreTooFew)
{
    // A hall open from row 1 to 6; under row 1 a flyer keeps its height and fits.
    test::PlannerTestMission t;
    constexpr iVector2 kHallOrigin{80, 0};
    std::vector<std::string> rows(8, "W" + std::string(24, '.') + "W");
    rows.front() = rows.back() = std::string(26, 'W');
    EntitySimulator& entities = t.mission.simulator.GetEntitySimulator();
    std::unique_ptr<TileMap> map = test::MakeTestShip(t.mission.fixture.Base().GetTileset(), kHallOrigin, rows);
    // The id is assigned while the pointer still owns the map. AddEntity takes ownership, so the
    // map is used through the returned reference from then on.
    entities.AssignId(*map);
    TileMap& hall = static_cast<TileMap&>(entities.AddEntity(std::move(map), false));
    t.mission.simulator.GetTileMapSimulator().BuildGraph(hall);
    t.mission.simulator.GetTileMapSimulator().RebuildGraphs();
    Actor& flyer = t.mission.fixture.SpawnActor(t.mission.simulator, "opt_hover", {kHallOrigin.x + 1 - 40, 4});

    for (int32_t evens : {10, 9}) {
        std::vector<iVector2> tiles;
        for (int32_t i = 0; i < evens; ++i) {
            if (i < 3) {
                // Odd columns are mixed in between the even ones (83, 82, 85, 84, ...), so the
                // checks below only pass if the selection reorders them, evens first.
                tiles.push_back({kHallOrigin.x + 3 + 2 * i, 1});
            }
            tiles.push_back({kHallOrigin.x + 2 + 2 * i, 1});
        }
        // One tile that is no place to hover: right above the floor.
        tiles.push_back({kHallOrigin.x + 4, 6});
        // The tile by the floor lies in an even column, 84. With nine good evens it would make a
        // tenth if it were counted, and the odd ones would be dropped; the expected 9 + 3 = 12
        // shows it has to be rejected before the evens are counted. With ten good evens the odd
        // columns are left out.
        size_t count = 0;
        t.planner.SelectFlyingTiles(flyer, tiles, count);
        const size_t expected = evens >= 10 ? 10u : static_cast<size_t>(evens) + 3u;
        ASSERT_EQ(count, expected) << evens;
        for (size_t i = 0; i < count; ++i) {
            const bool even = i < static_cast<size_t>(evens);
            EXPECT_EQ(tiles[i].x % 2 == 0, even) << evens << " at " << i;
            EXPECT_EQ(tiles[i].y, 1);
        }
    }
}

} // namespace
} // namespace zov
