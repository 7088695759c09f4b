#include "ActionWalk.h"

#include "ActionDefinition.h"
#include "CollectedLoot.h"
#include "FrameTime.h"
#include "PointerTap.h"
#include "TileGraphBuilder.h"
#include "ActorTestShip.h"
#include "ScriptedWalk.h"
#include "TacticsCursor.h"
#include "TestPointerConstants.h"
#include "UserInput.h"
#include "WorldRecordAccess.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace zov {
namespace {

using test::ActorTestShip;

// The fixture ship's captain as the current actor with a walk action selected; input
// steps begin the simulator's input pass (the cursor takes the step's moves and click)
// and then run the walk's input.
class ActionWalkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(test::InstallPointerConstants());
        World().m_tacticsCamera.m_view.m_inverseViewMatrix = Matrix4::Identity();
        m_captain = m_mission.fixture.captain;
        m_captain->m_actionsLeft = 2;
        m_captain->m_movementLeft = 6.0f;
        test::Turns(World()).m_activeActors = {m_captain->m_id};
        test::Turns(World()).m_currentActorIndex = 0;
        std::shared_ptr<const ActionDefinition> definition = ActionDefinition::GetTable().FindShared("walk");
        ASSERT_NE(definition, nullptr);
        m_walk = std::make_unique<ActionWalk>(definition);
        m_context = ActionContext{&m_mission.simulator, &World(), m_captain};
        m_walk->OnSelect(m_context);
        ASSERT_NE(World().m_walkRange, nullptr);
    }

    WorldState& World() { return m_mission.World(); }

    // One input step; with a cell, the pointer taps that tile.
    bool Step(const iVector2* cell = nullptr)
    {
        if (cell != nullptr) {
            test::TapAt(m_input, TacticsCursor::GetTileCentre(ActorTestShip::Tile(*cell)));
        }
        m_input.GetPointerState().Update(m_input);
        m_mission.simulator.BeginInputPass(m_input);
        const bool used = m_walk->HandleInput(m_input, m_context);
        m_input.EndStep();
        return used;
    }

    bool Tap(const iVector2& cell) { return Step(&cell); }

    // An object on a cell; the range is built again so that it knows the object.
    GameObject& Place(const char* name, const iVector2& cell)
    {
        GameObject& object = m_mission.fixture.PlaceObject(m_mission.simulator, name, cell);
        m_mission.simulator.GetActorSimulator().GetMovement().Invalidate();
        m_walk->OnSelect(m_context);
        return object;
    }

    // Taps the cell: the walk plans for it in the same step.
    void PlanFor(const iVector2& cell)
    {
        Step();
        Tap(cell);
    }

    iVector2 Destination() const
    {
        return m_walk->GetPath().IsEmpty() ? iVector2{-1, -1} : m_walk->GetPath().m_nodes.front().m_node->m_tile;
    }

    test::ActorTestShipMission m_mission;
    Actor* m_captain = nullptr;
    std::unique_ptr<ActionWalk> m_walk;
    ActionContext m_context;
    UserInput m_input;
};

TEST_F(ActionWalkTest, RunningWithoutMovementNeedsAnActionAPlayerActorAndNoSuppression)
{
    struct Case
    {
        const char* name;
        float movement;
        int32_t actions;
        bool enemy;
        bool suppressRun;
        bool chargeHeld;
        bool usable;
    };
    const Case cases[] = {
        {"movement left", 3.0f, 1, false, false, false, true},
        {"one action left runs", 0.0f, 1, false, false, false, true},
        {"run suppressed", 0.0f, 1, false, true, false, false},
        {"not a player actor", 0.0f, 1, true, false, false, false},
        {"charged shot held", 3.0f, 1, false, false, true, false},
    };
    for (const Case& c : cases) {
        Actor& actor = c.enemy ? *m_mission.fixture.enemy : *m_captain;
        actor.m_movementLeft = c.movement;
        actor.m_actionsLeft = c.actions;
        actor.m_aim.m_chargeHeld = c.chargeHeld;
        World().m_suppressedActions.clear();
        if (c.suppressRun) {
            World().m_suppressedActions.insert("run");
        }
        // No simulator: the turn rules have not run, only the walk's own rules are asked.
        ActorContext context(nullptr, &World(), actor);
        EXPECT_EQ(m_walk->CanUse(context), c.usable) << c.name;
        EXPECT_EQ(m_walk->m_feedbackText.empty(), c.usable) << c.name;
    }
}

TEST_F(ActionWalkTest, ASecondClickOnTheSameTileCommitsThePlan)
{
    const iVector2 target{4, 6};
    EXPECT_FALSE(Step());
    // The click plans in its own step, and the new area holds the commit back.
    EXPECT_FALSE(Tap(target));
    ASSERT_FALSE(m_walk->GetPath().IsEmpty());
    EXPECT_EQ(m_walk->GetPath().m_nodes.front().m_node->m_tile, ActorTestShip::Tile(target));
    EXPECT_FALSE(m_walk->IsReady());
    EXPECT_FALSE(Step()) << "no click, no commit";
    EXPECT_TRUE(m_captain->m_path.IsEmpty());

    EXPECT_TRUE(Tap(target)) << "second click";
    EXPECT_TRUE(m_context.done);
    EXPECT_FALSE(m_captain->m_path.IsEmpty());
    EXPECT_TRUE(m_walk->IsReady()) << "the plan went to the actor";
    EXPECT_EQ(m_captain->m_movementLeft, 0.0f);
    EXPECT_EQ(m_captain->m_actionsLeft, 2) << "within the walking distance";
}

TEST_F(ActionWalkTest, AForcedMoveTileSwallowsOtherConfirmations)
{
    const iVector2 forced{3, 6};
    const iVector2 other{5, 6};
    World().m_forcedMoveTarget = ActorTestShip::Tile(forced);
    Step();
    Tap(other);
    EXPECT_TRUE(Tap(other)) << "the confirmation is used";
    EXPECT_FALSE(m_context.done);
    EXPECT_TRUE(m_captain->m_path.IsEmpty());
    EXPECT_FALSE(World().m_tacticsCamera.m_cursor.m_atTarget);

    Tap(forced);
    EXPECT_TRUE(World().m_tacticsCamera.m_cursor.m_atTarget);
    EXPECT_TRUE(Tap(forced));
    EXPECT_TRUE(m_context.done);
    EXPECT_FALSE(m_captain->m_path.IsEmpty());
    EXPECT_FALSE(World().m_forcedMoveTarget.has_value());
}

TEST_F(ActionWalkTest, AnOccupiedTilePlansNothingAndEndingForgetsThePlan)
{
    Step();
    EXPECT_FALSE(Tap(ActorTestShip::kEnemyCell));
    EXPECT_TRUE(m_walk->GetPath().IsEmpty());

    Tap({4, 6});
    ASSERT_FALSE(m_walk->GetPath().IsEmpty());
    m_walk->OnEnd(m_context);
    EXPECT_TRUE(m_walk->IsReady());
    EXPECT_EQ(m_walk->m_lastCursorTile, (iVector2{-1, -1}));
    EXPECT_FALSE(World().m_tacticsCamera.m_cursor.m_active) << "the current actor's walk resets the cursor";
}

TEST_F(ActionWalkTest, ACrateBesideTheActorIsUsedAtOnceWithoutWalking)
{
    const uint32_t crate = Place("ats_crate", {2, 6}).m_id;
    PlanFor({2, 6});
    EXPECT_EQ(m_walk->GetInteractTargetId(), crate);
    EXPECT_TRUE(m_walk->GetPath().IsEmpty()) << "the captain stands where it is used from";
    EXPECT_FALSE(m_walk->IsReady());
    EXPECT_TRUE(test::Loot(World()).m_collectedLoot.empty()) << "planning uses nothing";

    EXPECT_TRUE(Tap({2, 6}));
    EXPECT_EQ(test::Loot(World()).m_collectedLoot, (std::vector<CollectedLoot>{{"ats_coins", -1}}));
    EXPECT_FALSE(m_context.done) << "nothing to walk";
    EXPECT_TRUE(m_captain->m_path.IsEmpty());
    EXPECT_EQ(m_captain->m_movementLeft, 6.0f) << "using costs no movement";
    EXPECT_TRUE(m_walk->IsReady());
}

TEST_F(ActionWalkTest, AnObjectTheRulesRefusePlansAPlainWalkToItsTile)
{
    struct Case
    {
        const char* name;
        iVector2 cell;
        void (*refuse)(GameObject&);
    };
    const Case cases[] = {
        {"disabled", {3, 6}, [](GameObject& o) { o.m_activation.enabled = false; }},
        {"for another faction only",
         {4, 6},
         [](GameObject& o) { o.m_activation.requiredFaction = InternString("enemy"); }},
        {"broken", {5, 6}, [](GameObject& o) { o.m_hitPoints = 0; }},
    };
    for (const Case& c : cases) {
        c.refuse(Place("ats_crate", c.cell));
        PlanFor(c.cell);
        EXPECT_EQ(m_walk->GetInteractTargetId(), 0u) << c.name;
        EXPECT_EQ(Destination(), ActorTestShip::Tile(c.cell)) << c.name;
    }
}

TEST_F(ActionWalkTest, TappingAClosedDoorPlansTheWayToTheTileItIsUsedFrom)
{
    ActorMovementSimulator& movement = m_mission.simulator.GetActorSimulator().GetMovement();
    const Door& door = *m_mission.fixture.door;
    m_captain->m_movementLeft = 12.0f;
    movement.Invalidate();
    m_walk->OnSelect(m_context);
    PlanFor(ActorTestShip::kDoorCell);
    EXPECT_EQ(m_walk->GetInteractTargetId(), door.m_id);
    EXPECT_EQ(Destination(), ActorTestShip::Tile({4, 2})) << "the deck before the door, not the doorway";

    // Standing beside it, the captain opens it at once.
    m_walk->OnEnd(m_context);
    movement.PlaceActor(*m_captain, m_captain->GetTilePosition(ActorTestShip::Tile({4, 2})));
    movement.Invalidate();
    m_walk->OnSelect(m_context);
    PlanFor(ActorTestShip::kDoorCell);
    EXPECT_EQ(m_walk->GetInteractTargetId(), door.m_id);
    EXPECT_TRUE(m_walk->GetPath().IsEmpty());
    EXPECT_TRUE(Tap(ActorTestShip::kDoorCell));
    EXPECT_TRUE(door.m_activation.active) << "opened";
    EXPECT_FALSE(m_context.done);
}

// A tap on a crate two tiles along the floor walks the captain to the tile before it (not
// past it), and the crate is emptied when the walk ends. A crate that also gives cover is
// found by the standing query like an actor, yet nobody stands on its tile: it is used
// the same way.
TEST(ActionWalkRun, TappingACrateWalksUpToItAndCollectsIt)
{
    for (const char* crate : {"ats_crate", "ats_cover_crate"}) {
        SCOPED_TRACE(crate);
        test::ActorTestShipMission mission;
        mission.fixture.PlaceObject(mission.simulator, crate, {3, 6});
        const test::ScriptedWalkResult result = test::RunScriptedWalk(mission, {{3, 6}}, 6.0f, 600, nullptr);
        EXPECT_EQ(result.committed, 1);
        EXPECT_EQ(mission.fixture.captain->GetTile(), ActorTestShip::Tile({2, 6}));
        EXPECT_EQ(test::Loot(mission.World()).m_collectedLoot, (std::vector<CollectedLoot>{{"ats_coins", -1}}));
    }
}

// The whole mission runs: scripted taps send the captain from the floor up the ladder and
// along the deck through the door to the deck's end, then down the 4-row drop.
TEST(ActionWalkRun, TheCaptainWalksOverTheLadderTheDoorAndADrop)
{
    test::ActorTestShipMission mission;
    std::vector<test::ScriptedWalkUpdate> updates;
    const test::ScriptedWalkResult result =
        test::RunScriptedWalk(mission, {ActorTestShip::kDeckEndCell, ActorTestShip::kDropLandingCell}, 30.0f, 1500,
                              [&updates](const test::ScriptedWalkUpdate& update) { updates.push_back(update); });
    EXPECT_EQ(result.committed, 2);
    EXPECT_EQ(result.arrived, 2) << "after " << result.updates << " updates";

    const auto walked = [&updates](const iVector2& cell, int32_t kind) {
        for (const test::ScriptedWalkUpdate& update : updates) {
            if (update.nodeTile == ActorTestShip::Tile(cell) && update.edgeKind == kind) {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(walked(ActorTestShip::kLadderBottomCell, GraphEdge::kClimb)) << "up the ladder";
    EXPECT_TRUE(walked({4, 2}, GraphEdge::kWalk)) << "through the door";
    EXPECT_TRUE(walked(ActorTestShip::kDeckEndCell, GraphEdge::kDrop)) << "down the drop";
}

// An enemy that has walked its last move turns to the foe nearest to it, whichever way
// it walked; with an action left, or on the player's side, the walk leaves the facing.
TEST_F(ActionWalkTest, AnAIActorWithNoActionLeftFacesItsClosestTargetOnArrival)
{
    Actor& enemy = *m_mission.fixture.enemy;
    m_captain->m_activated = true;
    enemy.m_knownTargets.insert(m_captain->m_id);
    ASSERT_LT(m_captain->m_physics.GetPosition().x, enemy.m_physics.GetPosition().x);
    struct Case
    {
        const char* label;
        Actor* walker;
        int32_t actionsLeft;
        // Away from the other actor.
        float facingBefore;
        float facingAfter;
    };
    const Case cases[] = {
        {"enemy, spent", &enemy, 0, 1.0f, -1.0f},
        {"enemy, an action left", &enemy, 1, 1.0f, 1.0f},
        {"player's actor, spent", m_captain, 0, -1.0f, -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        c.walker->m_facing.x = c.facingBefore;
        c.walker->m_actionsLeft = c.actionsLeft;
        ActionWalk walk(ActionDefinition::GetTable().FindShared("walk"));
        ActionContext context{&m_mission.simulator, &World(), c.walker};
        walk.Perform(FrameTime{}, context);
        ASSERT_TRUE(context.done) << "arrived: nothing left to walk";
        EXPECT_EQ(c.walker->m_facing.x, c.facingAfter);
    }
}

} // namespace
} // namespace zov
