/*
 * Plays one round without graphics and checks that an enemy which can only strike by hand does so
 * and then gives the turn back. The mission is built on the shared test ship, its own enemy is
 * swapped for a brawler one cell from the captain, and the simulator is then stepped at a fixed
 * rate. The captain guards once its turn is idle, which lets the enemy's turn begin. Each update
 * samples the brawler's state and logs a line, and the checks after the loop read those samples.
 */
#include "AIDefinition.h"
#include "AIOrder.h"
#include "Action.h"
#include "ActionDefinition.h"
#include "ActorActionSimulator.h"
#include "ActorDefinition.h"
#include "ActorSimulator.h"
#include "ActorTestShip.h"
#include "BehaviorMachine.h"
#include "BehaviorMachineState.h"
#include "DefinitionLoader.h"
#include "DefinitionText.h"
#include "EntitySimulator.h"
#include "FrameTime.h"
#include "HeadlessAnimations.h"
#include "Random.h"
#include "SequenceQueue.h"
#include "Simulator.h"
#include "StateMachineDefinition.h"
#include "TestPointerConstants.h"
#include "TurnSimulator.h"
#include "UserInput.h"
#include "WorldState.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstdio>
#include <memory>
#include <set>
#include <string>

namespace zov {
namespace {

// A brawler that only fights hand to hand: its AI weighs melee orders and nothing else
// it could do, and it carries the game's "melee" action, which the AI looks up by name.
void LoadEnemyMeleeDefinitions()
{
    test::LoadActorTestShipDefinitions();
    static uint64_t loadedIn = test::kNotLoaded;
    if (!test::StillLoaded(loadedIn)) {
        RegisterActionClasses();
        // The melee order outweighs the idle one 5 to 0.01, five hundred to one, so a brawler with
        // somebody in reach has hardly a reason to stand still.
        test::LoadDefinitionText(AIDefinition::GetTable(), "emt_ai.xml",
                                 R"(<AIDefinitions><AI><Name>emt_ai</Name><MaxTargetRange>1000</MaxTargetRange>
            <IdleOrderBaseWeight Name="idle" Constant="0.01"/>
            <MeleeOrderBaseWeight Name="melee" Constant="5"/>
            <ContinueMeleeWeight Name="continue" Constant="1"/></AI></AIDefinitions>)");
        // With a walk distance of 0 the brawler can't close a gap, so the test must place it
        // beside its target. The 6 hit points are compared again at the end.
        test::LoadDefinitionText(ActorDefinition::GetTable(), "emt_actors.xml", R"(<ActorDefinitions>
            <Actor><Name>emt_brawler</Name><Faction>enemy</Faction><HitPoints>6</HitPoints>
                <CollisionBox>-20;-90;40;90</CollisionBox><ActionsPerTurn>1</ActionsPerTurn>
                <WalkDistance>0</WalkDistance><DirectionMode>flip_x</DirectionMode>
                <MeleeDamage><Amount>2</Amount></MeleeDamage><MeleeAttack Delay="0.3"/>
                <AI>emt_ai</AI>
                <Visuals><Animation>actor_basic</Animation></Visuals>
                <Actions><Action>melee</Action><Action>guard</Action></Actions></Actor>
        </ActorDefinitions>)");
        // Stored after the loads, so a later call skips them for as long as the tables remain of
        // this generation.
        loadedIn = test::DefinitionTablesGeneration();
    }
}

TEST(EnemyMeleeTurn, ASeededBrawlerStrikesTheCrewMemberBesideItAndHandsTheTurnBack)
{
    LoadEnemyMeleeDefinitions();
    // The XML above names "melee" but doesn't define it, so the test first makes sure that the
    // shared definitions supply it and bind it to the expected class.
    ASSERT_NE(ActionDefinition::GetTable().Find("melee"), nullptr);
    ASSERT_STREQ(ActionDefinition::GetTable().Get("melee").m_class.c_str(), "Melee");
    CreateGlobalRandom(28);
    test::InstallPointerConstants();
    auto mission = std::make_unique<test::ActorTestShipMission>();
    mission->fixture.Base().Campaign().SetDifficultyName("Regular");
    Simulator& simulator = mission->simulator;
    WorldState& world = mission->World();
    EntitySimulator& entities = simulator.GetEntitySimulator();
    // The fixture's enemy has to go before the turns start, or it would take part in the enemy's
    // turn too. The pointer is cleared because the flush ends the entity's life.
    entities.RemoveEntity(*mission->fixture.enemy, EntitySimulator::kRemoveSilent);
    entities.FlushRemovals();
    mission->fixture.enemy = nullptr;

    Actor& captain = *mission->fixture.captain;
    const iVector2 besideCaptain{test::ActorTestShip::kCaptainCell.x + 1, test::ActorTestShip::kCaptainCell.y};
    Actor& brawler = mission->fixture.SpawnActor(simulator, "emt_brawler", besideCaptain);
    ActorActionSimulator& actions = simulator.GetActorSimulator().GetActions();
    for (const mapped_const_string_ref& name : brawler.GetActorDefinition().m_actions) {
        actions.AddAction(brawler, name.c_str());
    }
    actions.AddAction(captain, "guard");
    captain.m_activated = true;
    const int32_t hitPoints = captain.m_hitPoints;

    simulator.GetTurnSimulator().StartTurns();
    std::set<int32_t> ordersCarriedOut;
    std::string log;
    bool guarded = false;
    bool enemyTurnSeen = false;
    bool backToPlayer = false;
    UserInput input;
    FrameTime frame;
    frame.m_step = 1.0f / 30.0f;
    // At 1/30 of a second a step, 3000 updates give the round 100 seconds of game time before it
    // counts as stuck.
    for (int32_t update = 0; update < 3000 && !backToPlayer; ++update) {
        frame.m_totalTime += frame.m_step;
        // Guard is chosen only when nothing is queued or blocking. If the selection is refused,
        // guarded stays false and the next idle update tries again.
        if (!guarded && !HasUnfinishedSequence(world.m_sequenceQueue) && !actions.IsBlocking() &&
            world.GetCurrentActor() == &captain) {
            guarded = actions.SelectActionByName(captain, "guard");
        }
        input.GetPointerState().Update(input);
        simulator.HandleInput(input);
        input.EndStep();
        simulator.Update(frame);
        test::StepAnimationMachines(world);
        // Read after the update. The set keeps one entry per kind however many updates the order
        // lasts, so the later count is 0 or 1.
        if (brawler.m_aiState == 2) {
            ordersCarriedOut.insert(brawler.m_aiOrder.kind);
        }
        const std::string& faction = world.GetCurrentFaction();
        char line[160];
        std::snprintf(line, sizeof(line), "%d faction=%s ai=%d order=%d action=%s captain=%d\n", update,
                      faction.c_str(), brawler.m_aiState, brawler.m_aiOrder.kind,
                      brawler.GetCurrentActionName().c_str(), captain.m_hitPoints);
        log += line;
        // Latched, because the player's faction is also current before the enemy has moved:
        // without it the loop could end during the captain's first turn.
        enemyTurnSeen = enemyTurnSeen || faction == "enemy";
        backToPlayer = enemyTurnSeen && faction == world.GetPlayerFaction() && world.GetCurrentActor() == &captain &&
                       !HasUnfinishedSequence(world.m_sequenceQueue);
    }
    SCOPED_TRACE(log);
    ASSERT_TRUE(backToPlayer) << "the enemy's turn never ended";
    EXPECT_EQ(ordersCarriedOut.count(kAIOrderMelee), 1u);
    EXPECT_LT(captain.m_hitPoints, hitPoints) << "the blow reached the captain";
    EXPECT_EQ(brawler.m_hitPoints, 6) << "nobody hit back";
    DestroyGlobalRandom();
}

} // namespace
} // namespace zov
