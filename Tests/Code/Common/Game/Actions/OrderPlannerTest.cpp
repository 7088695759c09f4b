/*
 * Checks how the order planner builds, scores, picks and applies an AI actor's order. Each mission
 * test spawns an enemy on the fixture ship, gives it stub actions, and calls ChooseOrder until an
 * index is chosen; the order list and that index are then read from the planner. The planner keeps
 * its progress between calls, so a plan belongs to one actor until it is applied. The weighting
 * functions are static and are tested on hand-made order lists without a mission.
 */
#include "OrderPlanner.h"

#include "AIOrder.h"
#include "Actor.h"
#include "ActorMovementSimulator.h"
#include "ActorSimulator.h"
#include "OrderPlannerTestSupport.h"
#include "Simulator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace zov {
namespace {

using test::ActorTestShip;

// Sets the score alone, since the weighting tests compare orders by nothing else.
AIOrder OrderScoring(float score)
{
    AIOrder order;
    order.score = score;
    return order;
}

TEST(OrderPlanner, ChargingActorFiresAtItsOwnTileWithItsChargeAngle)
{
    test::PlannerTestMission t;
    Actor& enemy = t.SpawnEnemy("opt_attack", {6, 6});
    enemy.m_activated = true;
    // Walking is possible too, yet the single order expected below shows that a charging actor
    // considers nothing but the shot.
    t.Give(enemy, "walk");
    t.Give(enemy, "attack");
    enemy.m_charging = true;
    enemy.m_aim.m_chargedAimAngle = 0.7f;

    EXPECT_EQ(t.PlanFully(enemy), 1);
    ASSERT_EQ(t.planner.GetOrders().size(), 1u);
    const AIOrder& fire = t.planner.GetOrders()[0];
    EXPECT_EQ(fire.kind, kAIOrderFire);
    EXPECT_EQ(fire.tile, enemy.GetTile());
    EXPECT_FLOAT_EQ(fire.aimAngle, 0.7f);
    EXPECT_EQ(fire.targetId, 0u);
    EXPECT_EQ(fire.abilityIndex, -1);
    // The score is the attack base weight of opt_attack, Constant 2, with nothing added.
    EXPECT_FLOAT_EQ(fire.score, 2.0f);
    EXPECT_EQ(t.planner.GetChosen(), 0);

    ASSERT_TRUE(t.planner.ApplyChosenOrder(enemy));
    EXPECT_EQ(enemy.m_aiOrder.kind, kAIOrderFire);
    EXPECT_TRUE(enemy.m_aiOrder.pending);
    EXPECT_FLOAT_EQ(enemy.m_aiOrder.aimAngle, 0.7f);
    ASSERT_EQ(enemy.m_aiOrder.terms.size(), 1u);
    // Applying resets the planner for the next actor.
    EXPECT_TRUE(t.planner.GetOrders().empty());
    EXPECT_EQ(t.planner.GetChosen(), -1);
    EXPECT_EQ(t.planner.GetActorId(), 0u);
}

TEST(OrderPlanner, ChargingWithoutUsableAttackPlansNormally)
{
    test::PlannerTestMission t;
    Actor& enemy = t.SpawnEnemy("opt_attack", {6, 6});
    // The attack is present but refuses use, so the charging shortcut has no action to fire with
    // and idling is all that remains.
    t.Give(enemy, "attack", false);
    enemy.m_charging = true;
    t.PlanFully(enemy);
    ASSERT_EQ(t.planner.GetOrders().size(), 1u);
    EXPECT_EQ(t.planner.GetOrders()[0].kind, kAIOrderIdle);
}

TEST(OrderPlanner, InactiveActorThatCannotWalkOnlyIdles)
{
    test::PlannerTestMission t;
    Actor& enemy = t.SpawnEnemy("opt_idle", {6, 6});
    t.Give(enemy, "walk", false);
    t.PlanFully(enemy);
    ASSERT_EQ(t.planner.GetOrders().size(), 1u);
    EXPECT_EQ(t.planner.GetOrders()[0].kind, kAIOrderIdle);
    // An idle order leaves its tile at (0, 0) rather than the actor's cell (6, 6), so the tile
    // must not be read as a destination.
    EXPECT_EQ(t.planner.GetOrders()[0].tile, iVector2(0, 0));
    EXPECT_FLOAT_EQ(t.planner.GetOrders()[0].score, 1.0f);
}

TEST(OrderPlanner, ZeroVarianceTakesTheBestAndTiesKeepTheirListOrder)
{
    // Flee and idle both score 1; flee was built first.
    test::PlannerTestMission t;
    Actor& enemy = t.SpawnEnemy("opt_tie", {6, 6});
    t.Give(enemy, "walk");
    t.PlanFully(enemy);
    ASSERT_EQ(t.planner.GetOrders().size(), 2u);
    EXPECT_EQ(t.planner.GetOrders()[0].kind, kAIOrderFlee);
    EXPECT_EQ(t.planner.GetOrders()[1].kind, kAIOrderIdle);
    EXPECT_EQ(t.planner.GetChosen(), 0);

    // Whatever the variance's sign, no weight is computed and order 0 wins.
    const std::vector<AIOrder> orders{OrderScoring(1.0f), OrderScoring(1.0f), OrderScoring(0.5f)};
    for (float variance : {0.0f, -0.0f, -1.0f}) {
        EXPECT_TRUE(OrderPlanner::GetChoiceWeights(orders, variance).empty()) << variance;
        EXPECT_EQ(OrderPlanner::PickWeightedOrder(orders, variance), 0) << variance;
    }
}

TEST(OrderPlanner, ChoiceWeightsFallOffWithDistanceFromTheBest)
{
    // With variance 1 the weight is exp(-d * d / 2), d being the distance below the best score.
    // Score 2 has d = 1 and gets exp(-0.5), about 0.61; score 1 has d = 2 and gets exp(-2), about
    // 0.14.
    const std::vector<AIOrder> orders{OrderScoring(3.0f), OrderScoring(3.0f), OrderScoring(2.0f), OrderScoring(1.0f)};
    const std::vector<float> weights = OrderPlanner::GetChoiceWeights(orders, 1.0f);
    ASSERT_EQ(weights.size(), 4u);
    EXPECT_FLOAT_EQ(weights[0], 1.0f);
    EXPECT_FLOAT_EQ(weights[1], 1.0f);
    EXPECT_NEAR(weights[2], std::exp(-0.5f), 1e-6f);
    EXPECT_NEAR(weights[3], std::exp(-2.0f), 1e-6f);

    // Two equal best orders share the draws about evenly; the others rarely come up.
    CreateGlobalRandom(11);
    int picks[4] = {};
    for (int i = 0; i < 4000; ++i) {
        ++picks[OrderPlanner::PickWeightedOrder(orders, 1.0f)];
    }
    // The weights add up to about 2.74, so each best order expects some 1459 of the 4000 draws,
    // the third about 885 and the last about 197.
    EXPECT_NEAR(picks[0], picks[1], 300);
    EXPECT_GT(picks[0], picks[2]);
    EXPECT_GT(picks[2], picks[3]);
}

TEST(OrderPlanner, PlanningSpreadsOverUpdatesAndResumesWhereItStopped)
{
    test::PlannerTestMission t;
    Actor& enemy = t.SpawnEnemy("opt_flee", {6, 6});
    t.Give(enemy, "walk");
    std::vector<iVector2> reachable;
    t.mission.simulator.GetActorSimulator().GetMovement().GetReachableTiles(
        enemy, enemy.GetTile(), reachable, 0.0f,
        enemy.GetActorDefinition().m_walkDistance + enemy.GetActorDefinition().m_runDistance);
    // Enough tiles that the first update cannot finish the search, which the checks after the
    // first ChooseOrder call rely on.
    ASSERT_GE(reachable.size(), 4u);

    const AIOrder before = enemy.m_aiOrder;
    t.planner.ChooseOrder(enemy);
    EXPECT_EQ(t.planner.GetChosen(), -1);
    EXPECT_TRUE(t.planner.GetOrders().empty());
    EXPECT_EQ(t.planner.GetActorId(), enemy.m_id);
    // Nothing is applied before planning has finished.
    EXPECT_FALSE(t.planner.ApplyChosenOrder(enemy));
    EXPECT_EQ(enemy.m_aiOrder.kind, before.kind);
    EXPECT_EQ(enemy.m_aiOrder.pending, before.pending);

    // The search, one unit per tile and the order cost 2 + tiles, two units an update;
    // the free idle order waits for the update after the one that spent the last unit.
    // Any step done twice would take longer.
    const int calls = 1 + t.PlanFully(enemy);
    // The division drops the remainder: 4 tiles give 6 / 2 + 1 = 4 calls, and 5 tiles give 7 / 2 +
    // 1 = 4 as well, because the last paid update then has a unit left and can add the idle order
    // itself.
    EXPECT_EQ(calls, static_cast<int>((reachable.size() + 2) / 2 + 1));
    ASSERT_EQ(t.planner.GetOrders().size(), 2u);
    EXPECT_EQ(t.planner.GetOrders()[0].kind, kAIOrderFlee);
}

} // namespace
} // namespace zov
