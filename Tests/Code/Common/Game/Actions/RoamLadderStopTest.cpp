// Climbing while roaming: a ladder key let go between two floors does not leave the
// captain hanging in the shaft; the climb goes on to the floor it was heading for.

#include "ActionRoam.h"

#include "ActorActionSimulator.h"
#include "ActorMovementSimulator.h"
#include "ActorSimulator.h"
#include "ActorTestShip.h"
#include "FrameTime.h"
#include "Graph.h"
#include "TacticsCursor.h"
#include "TestPointerConstants.h"
#include "UserInput.h"
#include "WorldRecordAccess.h"

#include <gtest/gtest.h>

#include <string>

namespace zov {
namespace {

using test::ActorTestShip;

constexpr uint32_t kStandable = 0x1c;

class RoamLadderStopTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(test::InstallPointerConstants());
        RegisterActionClasses();
        test::LoadActorTestShipDefinitions();
        m_mission = std::make_unique<test::ActorTestShipMission>();
        m_mission->fixture.Context().SetState(GameState::Roaming);
        m_captain = m_mission->fixture.captain;
        test::Turns(m_mission->World()).m_activeActors = {m_captain->m_id};
        test::Turns(m_mission->World()).m_currentActorIndex = 0;
        m_mission->simulator.GetActorSimulator().GetActions().AddAction(*m_captain, "roam");
    }

    // One frame of the game with the key held (or none).
    void Frame(const char* held)
    {
        if (held != nullptr) {
            m_input.HoldAction(held, true);
        }
        m_input.AdvanceTime(kFrame.m_step);
        m_input.GetPointerState().Update(m_input);
        // The HUD declines the keys and the held direction is kept for the roam.
        ClearHeldMoveSnapshot();
        SnapshotHeldMove(m_input, GameState::Roaming, true);
        m_mission->simulator.HandleInput(m_input);
        m_input.EndStep();
        m_mission->simulator.Update(kFrame);
    }

    bool Roaming() const
    {
        return m_captain->m_currentAction != nullptr &&
               std::string(m_captain->m_currentAction->GetDefinition().GetName().c_str()) == "roam";
    }

    // Stands where one can stand and is no longer moving.
    bool Settled() const
    {
        return m_captain->m_currentNode != nullptr && (m_captain->m_currentNode->m_kind & kStandable) != 0 &&
               m_captain->m_path.IsEmpty() && !m_captain->m_pathCursor.IsValid();
    }

    static constexpr FrameTime kFrame{1.0f / 60.0f, 0.0, false};
    std::unique_ptr<test::ActorTestShipMission> m_mission;
    Actor* m_captain = nullptr;
    UserInput m_input;
};

TEST_F(RoamLadderStopTest, AClimbLetGoBetweenFloorsGoesOnToTheFloorItWasHeadingFor)
{
    const iVector2 bottom = ActorTestShip::Tile(ActorTestShip::kLadderBottomCell);
    const iVector2 top = ActorTestShip::Tile(ActorTestShip::kLadderTopCell);
    for (int i = 0; i < 60 && !Roaming(); ++i) {
        Frame(nullptr);
    }
    ASSERT_TRUE(Roaming());
    // To the foot of the ladder.
    for (int i = 0; i < 300 && m_captain->GetTile() != bottom; ++i) {
        Frame("move_right");
    }
    for (int i = 0; i < 120 && !Settled(); ++i) {
        Frame(nullptr);
    }
    ASSERT_EQ(m_captain->GetTile(), bottom);

    struct Case
    {
        const char* key;
        iVector2 expected;
    };
    for (const Case c : {Case{"move_up", top}, Case{"move_down", bottom}}) {
        SCOPED_TRACE(c.key);
        // Held until the captain is within the shaft, clear of both floors.
        int held = 0;
        for (; held < 600; ++held) {
            Frame(c.key);
            const int32_t row = m_captain->GetTile().y;
            if (row > top.y + 1 && row < bottom.y - 1) {
                break;
            }
        }
        ASSERT_LT(held, 600) << "the captain never reached the shaft";
        for (int i = 0; i < 600 && !Settled(); ++i) {
            Frame(nullptr);
        }
        EXPECT_TRUE(Settled()) << "left hanging at row " << m_captain->GetTile().y;
        EXPECT_EQ(m_captain->GetTile(), c.expected);
    }
}

} // namespace
} // namespace zov
