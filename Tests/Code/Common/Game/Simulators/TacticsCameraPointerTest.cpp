#include "DebugToggles.h"
#include "Actor.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "InputNames.h"
#include "RecordingUserInterface.h"
#include "SequenceQueue.h"
#include "Simulator.h"
#include "TacticsCamera.h"
#include "TestMission.h"
#include "TestPointerConstants.h"
#include "UserInput.h"
#include "WorldRecordAccess.h"

#include <gtest/gtest.h>

#include <atomic>

namespace zov {
namespace {

// A step whose wheel turned over an open menu (the options page scrolled): the game hands
// the simulation what the menu left of the step, and the view behind must not zoom.
TEST(TacticsCameraPointer, AWheelTheMenuTookDoesNotZoomTheView)
{
    test::InstallPointerConstants();
    test::TestMission mission;
    test::RecordingUserInterface userInterface;
    Simulator simulator(mission.World(), userInterface);
    simulator.Init();
    mission.Populate(simulator.GetEntitySimulator());
    mission.Context().SetState(GameState::Tactics);
    WorldState& world = mission.World();
    world.m_sequenceQueue.m_sequences.clear();
    TacticsCameraState& camera = world.m_tacticsCamera;
    // The wheel zoom on whatever the fixture's menu switches say.
    std::atomic<bool>& zoom = DeclareDebugToggle("zoom");
    zoom = true;

    for (const bool menuTookIt : {true, false}) {
        camera.m_targetZoom = camera.m_defaultZoom;
        camera.m_manualCamera = false;
        UserInput input;
        input.SetAxis(kInputAxisMouseWheel, 1.0f);
        input.GetPointerState().Update(input);
        if (menuTookIt) {
            // What the game does with a step the interface handled.
            input.ClearTriggers();
        }
        simulator.GetTacticsCamera().HandleInput(input);
        if (menuTookIt) {
            EXPECT_EQ(camera.m_targetZoom, camera.m_defaultZoom);
            EXPECT_FALSE(camera.m_manualCamera);
        } else {
            EXPECT_GT(camera.m_targetZoom, camera.m_defaultZoom) << "the wheel over the view still zooms";
        }
    }
    zoom = false;
}

// The player points at a tile with the mouse to plan a walk: the view stays put, so the
// click that confirms lands on the tile the first one chose. A cursor stepped by keys
// still draws the view half way towards it.
TEST(TacticsCameraPointer, OnlyAKeyCursorDrawsTheView)
{
    test::InstallPointerConstants();
    struct Case
    {
        bool cursorOn;
        int32_t pointerDriven;
    };
    fpVector2 focus[3];
    const Case cases[3] = {{false, 0}, {true, 1}, {true, 0}};
    for (size_t i = 0; i < 3; ++i) {
        test::TestMission mission;
        test::RecordingUserInterface userInterface;
        Simulator simulator(mission.World(), userInterface);
        simulator.Init();
        mission.Populate(simulator.GetEntitySimulator());
        mission.Context().SetState(GameState::Tactics);
        WorldState& world = mission.World();
        world.m_sequenceQueue.m_sequences.clear();
        world.m_tacticsCamera.m_view.m_viewport = fpRect(0.0f, 0.0f, 1280.0f, 720.0f);
        Actor& crew = *mission.crew[0];
        test::Turns(world).m_activeActors = {crew.m_id};
        test::Turns(world).m_currentActorIndex = 0;
        TacticsCursor& cursor = world.m_tacticsCamera.m_cursor;
        cursor.m_active = cases[i].cursorOn;
        cursor.m_currentTile = crew.GetTile() + iVector2(8, 0);
        cursor.m_pointerDriven = cases[i].pointerDriven;
        FrameTime time;
        time.m_step = 0.02f;
        time.m_totalTime = 100.0;
        simulator.GetTacticsCamera().Update(time);
        focus[i] = world.m_tacticsCamera.m_focus;
    }
    EXPECT_EQ(focus[1], focus[0]) << "a pointed cursor leaves the view on the actor";
    EXPECT_GT(focus[2].x, focus[0].x + 100.0f) << "a key cursor eight tiles right draws the view right";
}

} // namespace
} // namespace zov
