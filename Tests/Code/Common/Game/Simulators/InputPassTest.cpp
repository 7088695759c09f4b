#include "ActionWalk.h"
#include "ActorActionSimulator.h"
#include "ActorSimulator.h"
#include "ActorTestShip.h"
#include "ConversationSimulator.h"
#include "EncounterSimulator.h"
#include "FrameTime.h"
#include "GameObjectSimulator.h"
#include "MissionCompleteSimulator.h"
#include "PhysicsSimulator.h"
#include "PointerTap.h"
#include "SequenceQueue.h"
#include "SequenceSimulator.h"
#include "Simulator.h"
#include "TacticsCamera.h"
#include "TacticsCursor.h"
#include "TestPointerConstants.h"
#include "TurnSimulator.h"
#include "UserInput.h"
#include "WorldRecordAccess.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace zov {
namespace {

using test::ActorTestShip;

// The captain, current actor of the player's turn, with the walk selected and the cursor
// kept on by it; each pass hands one update's input to the simulator's members.
class WalkScene
{
public:
    void Start()
    {
        ASSERT_TRUE(test::InstallPointerConstants());
        RegisterActionClasses();
        WorldState& world = m_mission.World();
        m_captain = m_mission.fixture.captain;
        test::Turns(world).m_turnOrder = {world.GetPlayerFaction()};
        test::Turns(world).m_currentFactionIndex = 0;
        test::Turns(world).m_activeActors = {m_captain->m_id};
        test::Turns(world).m_currentActorIndex = 0;
        ActorActionSimulator& actions = m_mission.simulator.GetActorSimulator().GetActions();
        actions.AddAction(*m_captain, "walk");
        m_captain->m_actionsLeft = 2;
        m_captain->m_activated = true;
        // Quiet updates: the turn's opening steps end, the player picks the walk, the walk
        // turns the cursor on and the next pass keeps it.
        const FrameTime frame{1.0f / 60.0f, 0.0, false};
        int32_t quietAfterSelection = 2;
        for (int32_t update = 0; update < 300 && quietAfterSelection > 0; ++update) {
            if (m_walk != nullptr) {
                --quietAfterSelection;
            } else if (update > 0 && !HasUnfinishedSequence(world.m_sequenceQueue) && !actions.IsBlocking()) {
                m_captain->m_movementLeft = 6.0f;
                if (actions.SelectActionByName(*m_captain, "walk")) {
                    m_walk = dynamic_cast<ActionWalk*>(m_captain->m_currentAction.get());
                }
            }
            Pass(nullptr, SimulatorOrder());
            m_mission.simulator.Update(frame);
        }
        ASSERT_NE(m_walk, nullptr);
        ASSERT_TRUE(world.m_tacticsCamera.m_cursor.m_active);
    }

    using Handlers = std::vector<std::function<void(UserInput&)>>;

    // The members in the order Simulator::HandleInput offers them the input.
    Handlers SimulatorOrder()
    {
        return {[this](UserInput& input) { m_mission.simulator.HandleInput(input); }};
    }

    // The same members after the pass has begun, in the reverse order.
    Handlers ReversedOrder()
    {
        Simulator& s = m_mission.simulator;
        return {[&s](UserInput& input) { s.BeginInputPass(input); },
                [&s](UserInput& input) { s.GetSequenceSimulator().HandleInput(input); },
                [&s](UserInput& input) { s.GetMissionCompleteSimulator().HandleInput(input); },
                [&s](UserInput& input) { s.GetEncounterSimulator().HandleInput(input); },
                [&s](UserInput& input) { s.GetConversationSimulator().HandleInput(input); },
                [&s](UserInput& input) { s.GetPhysicsSimulator().HandleInput(input); },
                [&s](UserInput& input) { s.GetActorSimulator().HandleInput(input); },
                [&s](UserInput& input) { s.GetTacticsCamera().HandleInput(input); },
                [&s](UserInput& input) { s.GetGameObjectSimulator().HandleInput(input); },
                [&s](UserInput& input) { s.GetTurnSimulator().HandleInput(input); }};
    }

    // One update's input pass; with a cell, the pointer taps that tile. No simulation
    // update runs: what the walk planned, it planned from this pass's input.
    void Pass(const iVector2* cell, const Handlers& handlers)
    {
        WorldState& world = m_mission.World();
        world.m_tacticsCamera.m_view.m_inverseViewMatrix = Matrix4::Identity();
        if (cell != nullptr) {
            test::TapAt(m_input, TacticsCursor::GetTileCentre(ActorTestShip::Tile(*cell)));
        }
        m_input.GetPointerState().Update(m_input);
        for (const auto& handler : handlers) {
            handler(m_input);
        }
        m_input.EndStep();
    }

    const InputPass& GetPass() const { return m_mission.simulator.GetInputPass(); }

    iVector2 PlannedTile() const
    {
        return m_walk->GetPath().IsEmpty() ? iVector2{-1, -1} : m_walk->GetPath().m_nodes.front().m_node->m_tile;
    }

    test::ActorTestShipMission m_mission;
    Actor* m_captain = nullptr;
    ActionWalk* m_walk = nullptr;
    UserInput m_input;
};

TEST(InputPass, AClickOnAFreeTilePlansTheWalkInItsOwnUpdateWhateverTheHandlersOrder)
{
    for (const bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "handlers reversed" : "the simulator's order");
        WalkScene scene;
        scene.Start();
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        const WalkScene::Handlers handlers = reversed ? scene.ReversedOrder() : scene.SimulatorOrder();
        const iVector2 target{4, 6};
        scene.Pass(&target, handlers);
        const InputPass& pass = scene.GetPass();
        EXPECT_TRUE(pass.m_cursorClicked);
        EXPECT_EQ(pass.m_cursorTile, ActorTestShip::Tile(target));
        EXPECT_EQ(scene.PlannedTile(), ActorTestShip::Tile(target)) << "planned in the click's update";
        EXPECT_TRUE(scene.m_captain->m_path.IsEmpty()) << "a first click only plans";

        // A second click on the planned tile commits in its own update too.
        scene.Pass(&target, handlers);
        ASSERT_FALSE(scene.m_captain->m_path.IsEmpty()) << "committed in the second click's update";

        // The click belongs to its update: the next pass without one holds none.
        scene.Pass(nullptr, handlers);
        EXPECT_FALSE(scene.GetPass().m_cursorClicked);
    }
}

} // namespace
} // namespace zov
