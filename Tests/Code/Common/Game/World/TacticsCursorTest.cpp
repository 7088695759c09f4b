/*
 * Drives the tactics cursor through activation, key steps, highlighted tiles and pointer input in
 * a small world with one current actor. An input step is a call to Activate with a mode followed
 * by HandleInput; a HandleInput with no activation before it switches the cursor off. Walking
 * steps also need a move range, which BuildRange computes from the node that PlaceActor assigned,
 * so the two run in that order. The last test stands apart from the fixture and checks the free
 * functions that read and snapshot the movement keys.
 */
#include "TacticsCursor.h"

#include "Actor.h"
#include "ActorDefinition.h"
#include "FrameTime.h"
#include "Graph.h"
#include "PathFinder.h"
#include "MenuDefinition.h"
#include "SettingsHandler.h"
#include "TestMission.h"
#include "TestPointerConstants.h"
#include "TileMapSimulator.h"
#include "UserInput.h"
#include "WorldRecordAccess.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

using test::TestWorld;

// TestWorld's 12 x 6 ship with one crew actor of the mission fixture standing on the
// lower floor, made the current actor; the world's move range is built for it.
class TacticsCursorTest : public ::testing::Test
{
protected:
    // The order matters: definitions are loaded before the actor looks its own up, and the graphs
    // are built before PlaceActor asks for a node.
    void SetUp() override
    {
        test::LoadTestMissionDefinitions();
        m_test = std::make_unique<TestWorld>();
        auto actor = std::make_unique<Actor>(ActorDefinition::GetTable().FindShared("tm_ranger"));
        // The world takes ownership of the actor; m_actor only borrows it and is valid as long as
        // m_test lives.
        m_actor = m_test->AddEntity(std::move(actor));
        m_test->RegisterAll();
        m_tileMaps = std::make_unique<TileMapSimulator>(nullptr, &World());
        m_tileMaps->BuildGraph(*m_test->playerShip);
        m_tileMaps->BuildGraph(*m_test->ship);
        m_tileMaps->RebuildGraphs();
        PlaceActor(TestWorld::ShipTile({5, 4}));
        // The current actor is found by index in the active list, so both are set. Activation
        // centres the cursor on this actor.
        test::Turns(World()).m_activeActors = {m_actor->m_id};
        test::Turns(World()).m_currentActorIndex = 0;
    }

    WorldState& World() { return m_test->World(); }
    // The cursor is part of the world state, so the new world of each test also brings a fresh
    // cursor.
    TacticsCursor& Cursor() { return World().m_tacticsCamera.m_cursor; }

    // Position and node are set together, since the cursor centres on the actor's tile while the
    // path search starts from its node. A failed assertion returns only from this helper; the
    // calling test goes on.
    void PlaceActor(const iVector2& tile)
    {
        m_actor->m_physics.SetPosition(m_actor->GetTilePosition(tile));
        m_actor->m_currentNode = m_tileMaps->GetNode(tile);
        ASSERT_NE(m_actor->m_currentNode, nullptr);
    }

    // The range does not follow the actor. Call this again after each PlaceActor, or the cursor
    // would step through tiles reachable from the old place.
    void BuildRange(float budget)
    {
        PathRequest request;
        request.m_start = m_actor->m_currentNode->m_tile;
        request.m_budget = budget;
        request.m_jumpHeight = 2;
        World().m_walkRange = World().m_pathFinder->BuildPathTree(request);
    }

    // One input step with the cursor kept on in the mode.
    void Press(uint32_t mode, const std::vector<std::string>& actions)
    {
        // A new UserInput for each call makes each press a fresh one, so two calls with the same
        // action give two steps.
        UserInput input;
        for (const std::string& action : actions) {
            input.Press(action, true);
        }
        Cursor().Activate(mode);
        Cursor().HandleInput(input);
    }

    // An input step without keys or pointer.
    void Idle()
    {
        // Does not activate the cursor, so it uses up an earlier activation. A second call in a
        // row would switch the cursor off.
        UserInput input;
        Cursor().HandleInput(input);
    }

    std::unique_ptr<TestWorld> m_test;
    std::unique_ptr<TileMapSimulator> m_tileMaps;
    Actor* m_actor = nullptr;
};

// Activation does two separate things: it keeps the cursor on for one input step, and it centres
// on the current actor if that actor is not already the centred one. Reset clears the second
// memory, which is why the same call moves the cursor again afterwards.
TEST_F(TacticsCursorTest, ActivationCentresOnTheCurrentActorOnceAndInputWithoutItSwitchesOff)
{
    const iVector2 start = TestWorld::ShipTile({5, 4});
    Cursor().Activate(TacticsCursor::kModeWalk);
    EXPECT_TRUE(Cursor().m_active);
    EXPECT_EQ(Cursor().m_currentTile, start);
    EXPECT_EQ(Cursor().m_position, TacticsCursor::GetTileCentre(start));
    EXPECT_FALSE(Cursor().m_listMode);

    UserInput input;
    Cursor().HandleInput(input);
    EXPECT_TRUE(Cursor().m_active) << "activated for this step";
    Cursor().HandleInput(input);
    EXPECT_FALSE(Cursor().m_active) << "no activation in this step";

    // The actor is still the centred one: the cursor stays where it was moved.
    Cursor().m_targetTile = Cursor().m_currentTile = {1, 1};
    Cursor().Activate(TacticsCursor::kModeWalk);
    EXPECT_EQ(Cursor().m_currentTile, (iVector2{1, 1}));
    Cursor().Reset();
    Cursor().Activate(TacticsCursor::kModeWalk);
    EXPECT_EQ(Cursor().m_currentTile, start) << "a reset forgets the centred actor";
}

TEST_F(TacticsCursorTest, KeyStepsFollowTheMoveRange)
{
    // Key steps in walking mode go only to tiles of this range, so it has to exist before the
    // first press.
    BuildRange(20.0f);
    Cursor().Activate(TacticsCursor::kModeWalk);
    Idle();

    // A held diagonal moves horizontally only.
    Press(TacticsCursor::kModeWalk, {"move_right", "move_down"});
    EXPECT_EQ(Cursor().m_currentTile, TestWorld::ShipTile({6, 4}));
    // Two presses from column 6 pass the start at column 5 and end at column 4.
    Press(TacticsCursor::kModeWalk, {"move_left"});
    Press(TacticsCursor::kModeWalk, {"move_left"});
    EXPECT_EQ(Cursor().m_currentTile, TestWorld::ShipTile({4, 4}));
    EXPECT_EQ(Cursor().m_targetTile, Cursor().m_currentTile);
    EXPECT_EQ(Cursor().m_position, TacticsCursor::GetTileCentre(Cursor().m_currentTile));

    // From the ladder's foot, up leads onto the ladder and on to the deck above.
    PlaceActor(TestWorld::ShipTile({2, 4}));
    BuildRange(20.0f);
    // The actor has moved but is still the centred one, so without the reset the activation would
    // leave the cursor at column 4.
    Cursor().Reset();
    Cursor().Activate(TacticsCursor::kModeWalk);
    ASSERT_EQ(Cursor().m_currentTile, TestWorld::ShipTile({2, 4}));
    Press(TacticsCursor::kModeWalk, {"move_up"});
    // Up is the smaller y. The test asks only for a higher tile within the range, not for a
    // particular rung or deck tile.
    EXPECT_LT(Cursor().m_currentTile.y, TestWorld::ShipTile({2, 4}).y);
    EXPECT_TRUE(World().m_walkRange->IsReached(Cursor().m_currentTile));

    // Off the range and not walking: back to the actor's tile.
    Cursor().m_targetTile = TestWorld::ShipTile({0, 0});
    Press(TacticsCursor::kModeWalk, {"move_right"});
    EXPECT_EQ(Cursor().m_currentTile, m_actor->GetTile());
}

TEST_F(TacticsCursorTest, NarrowConeLimitsSidewaysTravelOfAVerticalPress)
{
    // Mode bit 5 in list mode: the cursor sits at the origin and only the one
    // highlighted tile is offered.
    struct Case
    {
        iVector2 candidate;
        bool taken;
    };
    // Candidates are offsets from the origin with up as negative y. {2, -5} passes at the first
    // limit of 2 sideways, {3, -9} needs the wider second pass, and {3, -1} is within 7 sideways
    // but too flat for the cone.
    const Case cases[] = {
        {{2, -5}, true},   // first pass: at most 2 sideways
        {{3, -9}, true},   // second pass: at most 7 sideways
        {{7, -30}, true},  //
        {{8, -30}, false}, // beyond both passes
        {{3, -1}, false},  // outside the second pass's cone
        {{0, 3}, false},   // behind the press
    };
    for (const Case& c : cases) {
        Cursor().Reset();
        Cursor().Activate(TacticsCursor::kModeNarrowCone | TacticsCursor::kModeNoPointer);
        // Has to follow the activation, which after the reset has just centred the cursor on the
        // actor. The activation inside Press finds that actor already centred and leaves the
        // origin alone.
        Cursor().m_targetTile = Cursor().m_currentTile = {0, 0};
        Cursor().SetHighlightTiles({c.candidate});
        Idle();
        Press(TacticsCursor::kModeNarrowCone | TacticsCursor::kModeNoPointer, {"move_up"});
        // A rejected candidate leaves the cursor at the origin.
        const iVector2 expected = c.taken ? c.candidate : iVector2{0, 0};
        EXPECT_EQ(Cursor().m_currentTile, expected) << c.candidate.x << ", " << c.candidate.y;
    }

    // The nearer of two candidates in the first pass wins over a straighter far one.
    Cursor().m_targetTile = Cursor().m_currentTile = {0, 0};
    // Both lie within 2 sideways, so distance decides: {1, -2} is closer than {0, -6} although it
    // is off the straight line.
    Cursor().SetHighlightTiles({{0, -6}, {1, -2}});
    Press(TacticsCursor::kModeNarrowCone, {"move_up"});
    EXPECT_EQ(Cursor().m_currentTile, (iVector2{1, -2}));
}

TEST_F(TacticsCursorTest, StepDelayHoldsKeyStepsUntilTheKeysAreLetGo)
{
    Cursor().SetHighlightTiles({{1, 0}, {2, 0}});
    Cursor().Activate(0);
    // Set after the activation, which would otherwise move the cursor back to the actor.
    Cursor().m_targetTile = Cursor().m_currentTile = {0, 0};
    Cursor().m_stepDelay = 0.3f;
    Press(0, {"move_right"});
    EXPECT_EQ(Cursor().m_currentTile, (iVector2{0, 0})) << "held back by the delay";

    // Ticking alone only counts the delay down, from 0.3 to 0.2 after 0.1 seconds.
    Cursor().Tick(FrameTime{0.1f, 0.0, false});
    EXPECT_NEAR(Cursor().m_stepDelay, 0.2f, 1e-6f);
    // The held-back press used up its activation, so the cursor needs another one to survive the
    // idle step.
    Cursor().Activate(0);
    Idle();
    EXPECT_EQ(Cursor().m_stepDelay, 0.0f) << "nothing held";
    // The idle step dropped the remaining 0.2 at once, so this press moves without waiting, to the
    // nearer of the two highlighted tiles.
    Press(0, {"move_right"});
    EXPECT_EQ(Cursor().m_currentTile, (iVector2{1, 0}));
}

TEST_F(TacticsCursorTest, PointerMovesTheCursorOnlyWhenAllowed)
{
    ASSERT_TRUE(test::InstallPointerConstants());
    ASSERT_TRUE(GetDefaultMenuDefinition().m_tapToConfirmMove) << "the sample menus confirm moves by tapping";
    // An identity view leaves pointer coordinates unshifted, so the tile expected for a point does
    // not depend on a camera.
    World().m_tacticsCamera.m_view.m_inverseViewMatrix = Matrix4::Identity();
    UserInput input;
    enum Button
    {
        Hover,
        Down,
        Up
    };
    // All steps share one input, unlike Press, so a button's press and release are seen as changes
    // between steps. The axes and the button are set first, then the pointer state is updated from
    // them, and only then does the cursor read it. EndStep closes the step.
    const auto pointerStep = [this, &input](uint32_t mode, float x, float y, Button button) {
        input.SetAxis(kInputAxisMouseHover, 1.0f);
        input.SetAxis(kInputAxisMouseX, x);
        input.SetAxis(kInputAxisMouseY, y);
        if (button == Down) {
            input.Press("mouse_left", true);
        } else if (button == Up) {
            input.SetReleased("mouse_left");
        }
        input.GetPointerState().Update(input);
        Cursor().Activate(mode);
        Cursor().HandleInput(input);
        input.EndStep();
    };
    SettingsHandler& settings = SettingsHandler::CreateInstance();
    // Registered as 0, so the first click below is ignored until the setting is changed to 1.
    settings.Register("TacticsCursor.MouseControl", "", Variant(int32_t(0)), SettingsPersistent, SettingsPublic);
    Cursor().Activate(0);
    // Taken after the activation, so it is the actor's tile and the later comparisons show whether
    // the pointer moved the target.
    const iVector2 start = Cursor().m_targetTile;
    pointerStep(0, 370.0f, 190.0f, Down);
    EXPECT_EQ(Cursor().m_targetTile, start) << "mouse control off";

    settings.SetValue("TacticsCursor.MouseControl", int32_t(1));
    pointerStep(TacticsCursor::kModeNoPointer, 250.0f, 130.0f, Down);
    EXPECT_EQ(Cursor().m_targetTile, start) << "mode bit 0";
    pointerStep(0, 370.0f, 190.0f, Hover);
    EXPECT_EQ(Cursor().m_targetTile, start) << "hovering does not move it while moves are confirmed by tapping";
    // Hovering already marks the pointer as the driving device, although the target stays where it
    // was.
    EXPECT_EQ(Cursor().m_pointerDriven, 1);

    // Pressing moves the target but is not yet a click. The click comes with the release and is
    // gone in the next step.
    pointerStep(0, 370.0f, 190.0f, Down);
    EXPECT_EQ(Cursor().m_targetTile, (iVector2{3, 3}));
    EXPECT_FALSE(Cursor().m_clicked);
    pointerStep(0, 370.0f, 190.0f, Up);
    EXPECT_TRUE(Cursor().m_clicked) << "a tap clicks the tile";
    pointerStep(0, 370.0f, 190.0f, Hover);
    EXPECT_FALSE(Cursor().m_clicked) << "only for its own step";

    // A key step takes over from the pointer.
    Press(0, {"move_right"});
    EXPECT_EQ(Cursor().m_pointerDriven, 0);
    // The handler is a global instance, so it is removed here to keep the setting out of later
    // tests.
    SettingsHandler::DestroyInstance();
}

TEST_F(TacticsCursorTest, StandTileAndSnappedAreaComeFromTheFloorBelow)
{
    const iVector2 floor = TestWorld::ShipTile({6, 4});
    const GraphNode* node = Cursor().FindStandTile(floor, 0);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->m_tile, floor);
    // Two rows of air above the lower floor: the nearest stand node below.
    const GraphNode* below = Cursor().FindStandTile(TestWorld::ShipTile({6, 2}) + iVector2{0, 0}, 0);
    ASSERT_NE(below, nullptr);
    EXPECT_EQ(below->m_tile.x, floor.x);
    EXPECT_GE(below->m_tile.y, TestWorld::ShipTile({6, 2}).y);
    EXPECT_EQ(Cursor().FindStandTile({-50, -50}, 0), nullptr) << "no tile map";

    Cursor().m_targetTile = floor;
    // The area is one column wide and six rows high, from four rows above the stand tile to one
    // row below it.
    EXPECT_EQ(Cursor().GetSnappedTile(), (iRect{floor.x, floor.y - 4, 1, 6}));
    Cursor().m_targetTile = {-50, -50};
    // Without a stand tile the area shrinks to the target tile itself.
    EXPECT_EQ(Cursor().GetSnappedTile(), (iRect{-50, -50, 1, 1}));
}

TEST(TacticsCursorDirections, FourActionsMakeOneDirectionAndConsumingClearsThem)
{
    UserInput input;
    input.Press("move_left", true);
    input.Press("move_down", true);
    // Left is -1 in x and down is +1 in y. Reading the held or pressed direction leaves the input
    // as it is, so the same value can be read again; the repeat read clears it.
    EXPECT_EQ(GetMoveDirectionHeld(input), (iVector2{-1, 1}));
    EXPECT_EQ(GetMoveDirectionPressed(input), (iVector2{-1, 1}));
    EXPECT_EQ(GetMoveDirectionRepeat(input), (iVector2{-1, 1}));
    EXPECT_EQ(GetMoveDirectionHeld(input), (iVector2{0, 0})) << "the repeat read consumed them";

    UserInput roaming;
    roaming.Press("move_right", true);
    // The snapshot is shared state outside any object, so it is cleared first and again at the
    // end.
    ClearHeldMoveSnapshot();
    // The key is down in all three calls, but the direction is recorded only when the state is
    // Roaming and the flag is true. The first call fails on the state, the second on the flag.
    SnapshotHeldMove(roaming, GameState::Tactics, true);
    EXPECT_EQ(GetHeldMoveSnapshot(), (iVector2{0, 0}));
    SnapshotHeldMove(roaming, GameState::Roaming, false);
    EXPECT_EQ(GetHeldMoveSnapshot(), (iVector2{0, 0}));
    SnapshotHeldMove(roaming, GameState::Roaming, true);
    EXPECT_EQ(GetHeldMoveSnapshot(), (iVector2{1, 0}));
    ClearHeldMoveSnapshot();
    EXPECT_EQ(GetHeldMoveSnapshot(), (iVector2{0, 0}));
}

} // namespace
} // namespace zov
