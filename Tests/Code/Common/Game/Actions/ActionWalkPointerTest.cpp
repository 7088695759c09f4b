// The walk planned with the mouse: a tap plans to the tile drawn under the pointer, however
// the view is zoomed or moved, and the floor beside a door is that floor, not the door.

#include "ActionWalk.h"

#include "ActionDefinition.h"
#include "ActorTestShip.h"
#include "Door.h"
#include "PointerTap.h"
#include "Simulator.h"
#include "TacticsCursor.h"
#include "TestPointerConstants.h"
#include "UserInput.h"
#include "WorldRecordAccess.h"

#include <gtest/gtest.h>

#include <memory>

namespace zov {
namespace {

using test::ActorTestShip;

// The fixture ship's captain, current, with the walk selected and a view of its own.
class ActionWalkPointer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(test::InstallPointerConstants());
        m_captain = m_mission.fixture.captain;
        m_captain->m_actionsLeft = 2;
        m_captain->m_movementLeft = 12.0f;
        test::Turns(World()).m_activeActors = {m_captain->m_id};
        test::Turns(World()).m_currentActorIndex = 0;
        m_walk = std::make_unique<ActionWalk>(ActionDefinition::GetTable().FindShared("walk"));
        m_context = ActionContext{&m_mission.simulator, &World(), m_captain};
        m_mission.simulator.GetActorSimulator().GetMovement().Invalidate();
        m_walk->OnSelect(m_context);
        ASSERT_NE(World().m_walkRange, nullptr);
    }

    WorldState& World() { return m_mission.World(); }

    // One input step; with a point, the pointer taps there (screen units).
    void Step(const fpVector2* at = nullptr)
    {
        UserInput input;
        if (at != nullptr) {
            test::TapAt(input, *at);
        }
        input.GetPointerState().Update(input);
        m_mission.simulator.BeginInputPass(input);
        m_walk->HandleInput(input, m_context);
    }

    // Where the plan ends, (-1, -1) without one.
    iVector2 Destination() const
    {
        return m_walk->GetPath().IsEmpty() ? iVector2{-1, -1} : m_walk->GetPath().m_nodes.front().m_node->m_tile;
    }

    test::ActorTestShipMission m_mission;
    Actor* m_captain = nullptr;
    std::unique_ptr<ActionWalk> m_walk;
    ActionContext m_context;
};

// The player taps the middle and a corner of the floor tile before the door under several
// views: the plan ends on that tile, as a plain walk. The door, one tile wide, touches the
// tile, and once counted as standing in it, so the tap planned to go through the door.
TEST_F(ActionWalkPointer, ATapPlansToTheTileUnderThePointerAtAnyView)
{
    const iVector2 beside = ActorTestShip::Tile({4, 2});
    const struct
    {
        float zoom;
        fpVector2 centre;
    } views[] = {
        {1.0f, TacticsCursor::GetTileCentre(beside)},
        {0.5f, fpVector2(100.0f, 40.0f)},
        {1.7f, TacticsCursor::GetTileCentre(beside) + fpVector2(-230.0f, 75.0f)},
    };
    const fpVector2 within[] = {{0.0f, 0.0f}, {-52.0f, 24.0f}, {55.0f, -26.0f}};
    for (const auto& view : views) {
        for (const fpVector2& offset : within) {
            SCOPED_TRACE(testing::Message() << "zoom " << view.zoom << " offset " << offset.x << "," << offset.y);
            CameraView& camera = World().m_tacticsCamera.m_view;
            camera.m_viewport = fpRect(0.0f, 0.0f, 1280.0f, 720.0f);
            camera.m_zoom = fpVector2(view.zoom, view.zoom);
            camera.m_centre = view.centre;
            camera.Update();
            // A fresh plan: the cursor starts on the captain again.
            m_walk->OnEnd(m_context);
            World().m_tacticsCamera.m_cursor.Reset();
            m_walk->OnSelect(m_context);
            Step();
            const fpVector2 screen = camera.WorldToScreen(TacticsCursor::GetTileCentre(beside) + offset);
            Step(&screen);
            EXPECT_EQ(World().m_tacticsCamera.m_cursor.m_currentTile, beside);
            EXPECT_EQ(Destination(), beside);
            EXPECT_EQ(m_walk->GetInteractTargetId(), 0u) << "the door beside is not used";
        }
    }
    // The door's own tile still plans its use.
    const fpVector2 door = World().m_tacticsCamera.m_view.WorldToScreen(
        TacticsCursor::GetTileCentre(ActorTestShip::Tile(ActorTestShip::kDoorCell)));
    Step(&door);
    EXPECT_EQ(m_walk->GetInteractTargetId(), m_mission.fixture.door->m_id);
}

} // namespace
} // namespace zov
