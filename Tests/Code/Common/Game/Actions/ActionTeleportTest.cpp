/*
 * Exercises the teleport action in two ways: by calling its tile choice, selection, confirmation
 * and per-frame work directly, and by letting an exhausted enemy choose between two teleport
 * actions. The fixture tests share one mission in which the enemy jumps and the captain is its
 * target. Confirming either fails at once or puts a teleport step into the world's sequence queue,
 * and performing then follows that step until it is finished. The tests set known targets,
 * cooldowns and finished flags by hand to reach each state.
 */
#include "ActionTeleport.h"

#include "ActionDefinition.h"
#include "ActionTestMission.h"
#include "Actor.h"
#include "ActorAISimulator.h"
#include "ActorActionSimulator.h"
#include "ActorSimulator.h"
#include "ActorTestShip.h"
#include "DefinitionLoader.h"
#include "FrameTime.h"
#include "Graph.h"
#include "NavigationFlags.h"
#include "Random.h"
#include "SequenceKinds.h"
#include "SequenceQueue.h"
#include "SequenceSimulator.h"
#include "Simulator.h"
#include "TileMap.h"
#include "WorldState.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace zov {
namespace {

using test::ActionTestMission;
using test::FrameOfStep;

// Adds three actions of the one class Teleport, which differ only in their data: effect names, a
// cooldown of 2, or a distance mode. The static stamp remembers the table generation they were
// loaded into, so repeated calls add them once per generation.
void LoadTeleportTestDefinitions()
{
    test::LoadActionTestDefinitions();
    static uint64_t loadedIn = test::kNotLoaded;
    if (!test::StillLoaded(loadedIn)) {
        RegisterActionClasses();
        pugi::xml_document actions;
        actions.load_string(R"(<ActionDefinitions>
            <Action><Name>tpt_jump</Name><Class>Teleport</Class><HoldCamera>0</HoldCamera>
                <Property VanishEffect="tpt_puff" AppearEffect="tpt_flash"/></Action>
            <Action><Name>teleport</Name><Class>Teleport</Class><HoldCamera>0</HoldCamera><Cooldown>2</Cooldown></Action>
            <Action><Name>smoke_bomb</Name><Class>Teleport</Class><HoldCamera>0</HoldCamera>
                <Property TeleportMode="max_distance"/></Action>
        </ActionDefinitions>)");
        LoadDefinitionEntries(ActionDefinition::GetTable(), actions.document_element(), "tpt_actions.xml");
        // Stamped after loading, so that the next call compares against the tables that now hold
        // these entries.
        loadedIn = test::DefinitionTablesGeneration();
    }
}

// On the walking fixture ship: the enemy jumps towards the captain.
class ActionTeleportTest : public ::testing::Test
{
protected:
    ActionTeleportTest()
    {
        LoadTeleportTestDefinitions();
        Captain().m_activated = true;
        Jumper().m_activated = true;
        // Nothing of the ship's set-up waits in the queue.
        World().m_sequenceQueue.m_sequences.clear();
        // The whole ship is in view: the teleport never lands in the fog.
        for (GraphNode& node : m_mission.fixture.ship->GetGraph().GetNodes()) {
            // The complement is computed as int, hence the cast back to the width of the flags.
            // Only the fog bit is cleared; the node's other flags stay.
            node.m_dynamicFlags &= static_cast<uint8_t>(~NavigationFlags::kFogOfWar);
        }
        // A fixed seed makes the random choices repeat from run to run.
        CreateGlobalRandom(31);
    }

    Simulator& Sim() { return m_mission.simulator; }
    WorldState& World() { return m_mission.World(); }
    Actor& Jumper() { return *m_mission.fixture.enemy; }
    Actor& Captain() { return *m_mission.fixture.captain; }

    ActionContext Context()
    {
        ActionContext context;
        context.simulator = &Sim();
        context.world = &World();
        context.actor = &Jumper();
        return context;
    }

    // The new action is the last in the actor's list. The unchecked downcast relies on tpt_jump
    // being defined with class Teleport.
    ActionTeleport& GiveJump()
    {
        Sim().GetActorSimulator().GetActions().AddAction(Jumper(), "tpt_jump");
        return static_cast<ActionTeleport&>(*Jumper().m_actions.back());
    }

    // Starts with done set, so a false result proves that Perform itself cleared it to ask for
    // another frame.
    bool PerformFrame(ActionTeleport& action)
    {
        ActionContext context = Context();
        context.done = true;
        action.Perform(FrameOfStep(0.1f), context);
        return context.done;
    }

    // The tiles every actor of the world stands on.
    std::set<std::pair<int32_t, int32_t>> OccupiedTiles()
    {
        std::set<std::pair<int32_t, int32_t>> tiles;
        for (const auto& [id, entity] : World().GetRegistry().GetActorView()) {
            const iVector2 tile = static_cast<const Actor&>(*entity).GetTile();
            tiles.insert({tile.x, tile.y});
        }
        return tiles;
    }

    test::ActorTestShipMission m_mission;
};

TEST_F(ActionTeleportTest, TheSafeRuleNeverPicksATileSomeoneStandsOn)
{
    ActionTeleport& jump = GiveJump();
    Jumper().m_knownTargets.insert(Captain().m_id);
    ActionContext context = Context();

    std::set<std::pair<int32_t, int32_t>> picked;
    // One draw would show a single tile; repeating it gathers the different tiles the rule may
    // choose.
    for (int draw = 0; draw < 40; ++draw) {
        const std::optional<iVector2> tile = jump.PickSafeTile(context);
        ASSERT_TRUE(tile.has_value());
        picked.insert({tile->x, tile->y});
    }
    for (const auto& tile : OccupiedTiles()) {
        EXPECT_EQ(picked.count(tile), 0u) << tile.first << "," << tile.second;
    }

    // Stand someone on every tile the rule liked best: it must go elsewhere or nowhere.
    for (const auto& [x, y] : picked) {
        // Picked tiles are in world coordinates while spawning takes ship cells, so the origin is
        // subtracted: with an origin of (10, 5), tile (13, 7) would be cell (3, 2).
        const iVector2 cell(x - test::ActorTestShip::kOrigin.x, y - test::ActorTestShip::kOrigin.y);
        m_mission.fixture.SpawnActor(Sim(), "ats_enemy", cell);
    }
    const std::set<std::pair<int32_t, int32_t>> occupied = OccupiedTiles();
    for (const auto& tile : picked) {
        // Without this check the second round could pass merely because a blocker had landed
        // somewhere else.
        ASSERT_EQ(occupied.count(tile), 1u) << "the blocker stands on its tile";
    }
    for (int draw = 0; draw < 40; ++draw) {
        const std::optional<iVector2> tile = jump.PickSafeTile(context);
        // Unlike in the first round, no tile at all is a valid answer here, since the blockers may
        // leave none.
        if (tile.has_value()) {
            EXPECT_EQ(occupied.count({tile->x, tile->y}), 0u) << tile->x << "," << tile->y;
        }
    }
}

// With no known target, confirming marks the action failed and its selection finished and queues
// nothing, so there is no step to wait for.
TEST_F(ActionTeleportTest, WithoutAnEnemyTheTeleportFailsAndFinishesInItsFirstFrame)
{
    ActionTeleport& jump = GiveJump();
    Jumper().m_knownTargets.clear();
    ActionContext context = Context();
    jump.OnSelect(context);
    jump.Confirm(context);
    EXPECT_TRUE(jump.m_failed);
    EXPECT_TRUE(jump.m_selectionFinished);
    EXPECT_FALSE(HasUnfinishedSequence(World().m_sequenceQueue));
    EXPECT_TRUE(PerformFrame(jump));
}

TEST_F(ActionTeleportTest, TheActionWaitsForItsStepToReachTheHeadOfTheQueueAndFinish)
{
    ActionTeleport& jump = GiveJump();
    Jumper().m_knownTargets.insert(Captain().m_id);
    World().m_sequenceQueue.m_sequences.clear();
    MessageQueue& queue = World().m_sequenceQueue;
    // Pushed before the confirmation, so that the teleport step lands behind it.
    SequenceWait* before = Sim().GetSequenceSimulator().PushWait(0, "tpt_before", 1.0f);

    ActionContext context = Context();
    jump.OnSelect(context);
    jump.Confirm(context);
    ASSERT_FALSE(jump.m_failed);
    SequenceTeleport* step = PendingSequence<SequenceTeleport>(queue);
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->m_actorId, static_cast<int32_t>(Jumper().m_id));
    EXPECT_EQ(step->m_departEffect, "tpt_puff");
    EXPECT_EQ(step->m_arriveEffect, "tpt_flash");
    EXPECT_TRUE(Jumper().m_activated);

    // Behind another step: waiting, not yet started.
    EXPECT_FALSE(PerformFrame(jump));
    EXPECT_FALSE(jump.m_started);
    // The test finishes steps by setting their flag. With the wait done, the teleport step is the
    // first unfinished one: the next frame starts the action but does not complete it.
    before->m_finished = true;
    EXPECT_FALSE(PerformFrame(jump));
    EXPECT_TRUE(jump.m_started);
    // Another step queued behind does not hold the action once its own is done.
    Sim().GetSequenceSimulator().PushWait(0, "tpt_after", 1.0f);
    step->m_finished = true;
    EXPECT_TRUE(PerformFrame(jump));
}

// Each case builds its own mission and seeds the random numbers again, so the first cannot
// influence the second. That is also why the definitions are loaded here rather than by the
// fixture.
TEST(ActionTeleportEscapeTest, AnExhaustedEnemyWhoseTeleportCannotBeSelectedThrowsItsSmokeBomb)
{
    LoadTeleportTestDefinitions();
    struct Case
    {
        bool teleportCoolingDown;
        const char* chosen;
    };
    // With teleport ready it is chosen; with its cooldown at 1 the choice falls to smoke_bomb.
    const Case cases[] = {{false, "teleport"}, {true, "smoke_bomb"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        CreateGlobalRandom(7);
        test::ActorTestShipMission mission;
        mission.World().m_sequenceQueue.m_sequences.clear();
        Actor& enemy = *mission.fixture.enemy;
        ActorActionSimulator& actions = mission.simulator.GetActorSimulator().GetActions();
        actions.AddAction(enemy, "teleport");
        actions.AddAction(enemy, "smoke_bomb");
        // Exactly two actions means the enemy had none before, so index 0 below is teleport, the
        // first one added.
        ASSERT_EQ(enemy.m_actions.size(), 2u);
        if (c.teleportCoolingDown) {
            enemy.m_cooldowns[enemy.m_actions[0]->m_id] = 1;
        }
        enemy.m_actionsLeft = 0;
        enemy.m_movementLeft = 0.0f;
        // Runs after the cooldown and the spent budgets are set, so the update already sees them
        // when the exhausted enemy makes its choice.
        actions.Update(FrameTime{});
        mission.simulator.GetActorSimulator().OnActorExhausted(enemy);
        ASSERT_NE(enemy.m_currentAction, nullptr);
        // Wrapped in a string so that the text is compared, not two character pointers.
        EXPECT_EQ(std::string(enemy.m_currentAction->GetDefinition().GetName().c_str()), c.chosen);
        EXPECT_FALSE(enemy.m_turnEnded);
    }
}

} // namespace
} // namespace zov
