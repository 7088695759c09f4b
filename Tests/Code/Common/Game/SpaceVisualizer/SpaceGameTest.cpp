// The space map in play: the ship's orders, tours, node interactions, travel between
// territories and the camera, on a small map of the test's own.

#include "SpaceGame.h"

#include "BasicPopup.h"
#include "CameraPan.h"
#include "GameContext.h"
#include "LocationState.h"
#include "MenuDefinition.h"
#include "Persistent.h"
#include "PopupQueue.h"
#include "SaveGameEvent.h"
#include "SpaceActor.h"
#include "SpaceController.h"
#include "SpaceMapGraph.h"
#include "SpaceMapPlay.h"
#include "SpaceSimulator.h"
#include "SpaceWorld.h"
#include "UserInput.h"
#include "SpaceWorldAccess.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

// From the start (1): a neighbour 10 degrees above the right (2), one 80 degrees up (3), a
// mission to the left (4), a gate needing 5 below (5); beyond 2 an exit to another
// territory (6); a node with no edge at all (7); the campaign's last exit (8).
constexpr const char* kTestMap = R"(<Graph><Nodes>
    <Node><Id>1</Id><Position>0;0</Position><Name>n_start</Name></Node>
    <Node><Id>2</Id><Position>295.4;-52.1</Position><Name>n_right</Name></Node>
    <Node><Id>3</Id><Position>52.1;-295.4</Position><Name>n_steep</Name></Node>
    <Node><Id>4</Id><Position>-300;0</Position><Name>n_mission</Name><Encounter>enc_mission</Encounter></Node>
    <Node><Id>5</Id><Position>0;300</Position><Name>n_gate</Name><RequiredReputation>5</RequiredReputation></Node>
    <Node><Id>6</Id><Position>600;0</Position><Name>n_exit</Name></Node>
    <Node><Id>7</Id><Position>2000;2000</Position><Name>n_island</Name></Node>
    <Node><Id>8</Id><Position>-300;300</Position><Name>n_final</Name></Node>
  </Nodes><Edges>
    <Edge First="1" Second="2"/><Edge First="1" Second="3"/><Edge First="1" Second="4"/>
    <Edge First="1" Second="5"/><Edge First="2" Second="6"/><Edge First="1" Second="8"/>
  </Edges></Graph>)";

// A chain whose start is the middle node and whose arrival is the last, so that arrival, start and
// first node are three different ids: 13, 12 and 11.
constexpr const char* kOtherMap = R"(<Graph><Nodes>
    <Node><Id>11</Id><Position>0;0</Position><Name>o_first</Name></Node>
    <Node><Id>12</Id><Position>200;0</Position><Name>o_start</Name></Node>
    <Node><Id>13</Id><Position>400;0</Position><Name>o_arrival</Name></Node>
  </Nodes><Edges><Edge First="11" Second="12"/><Edge First="12" Second="13"/></Edges></Graph>)";

// The XML for two territories. The first has a plain exit to the other one and a final exit that
// leads back to itself with its progress reset. The two names are parameters so that a test can
// give nodes the other map does not have.
std::string Territories(const std::string& arrival, const std::string& otherStart)
{
    return "<Territory><Name>test_territory</Name><Map>test_space</Map><StartNode>n_start</StartNode>"
           "<ExitDestinations>"
           "<ExitDestination><FromNode>n_exit</FromNode><ToNode>" +
           arrival +
           "</ToNode><ToTerritory>test_other</ToTerritory></ExitDestination>"
           "<ExitDestination><FromNode>n_final</FromNode><ToNode>n_start</ToNode>"
           "<ToTerritory>test_territory</ToTerritory><ResetProgress>true</ResetProgress></ExitDestination>"
           "</ExitDestinations></Territory>"
           "<Territory><Name>test_other</Name><Map>test_other</Map><StartNode>" +
           otherStart + "</StartNode></Territory>";
}

// The default names both exist in kOtherMap; the test for missing nodes passes others.
test::SpaceMapPlay::Content MapContent(const std::string& arrival = "o_arrival",
                                       const std::string& otherStart = "o_start")
{
    test::SpaceMapPlay::Content content;
    content.maps = {{"test_space", kTestMap}, {"test_other", kOtherMap}};
    content.territories = Territories(arrival, otherStart);
    content.encounters = "<Encounter><Name>enc_mission</Name><MissionType>1</MissionType></Encounter>";
    return content;
}

// Each call gives a fresh input, so a press does not carry over into the next step.
UserInput Pressed(const char* action)
{
    UserInput input;
    input.Press(action, true);
    return input;
}

// The play object is a member, so each test starts with its own campaign, map and ship. Open
// places the ship on the given node of test_territory.
class SpaceGameTest : public ::testing::Test
{
protected:
    void Open(int32_t node) { m_play.Open("test_territory", node); }
    SpaceWorld& World() const { return m_play.Game().GetWorld(); }
    SpaceSimulator& Simulator() const { return m_play.Game().GetSimulator(); }

    test::SpaceMapPlay m_play{"SpaceGameTest", MapContent()};
};

// Up is negative y. Node 8 lies diagonally down and left, at about 0.71 for both keys, and loses
// to nodes 4 and 5, which lie exactly on the axes. The current node is already the target after
// one step, while the ship is still on its way.
TEST_F(SpaceGameTest, MovementKeysPickTheNeighbourMostInTheirDirection)
{
    // Right: 2 lies 10 degrees off (dot 0.98), 3 at 80 (0.17, below the 0.3 needed).
    const struct
    {
        const char* action;
        int32_t expected;
    } cases[] = {{"move_right", 2}, {"move_up", 3}, {"move_left", 4}, {"move_down", 5}};
    for (const auto& item : cases) {
        SCOPED_TRACE(item.action);
        Open(1);
        UserInput input = Pressed(item.action);
        m_play.Step(input);
        EXPECT_EQ(m_play.CurrentNode(), item.expected);
        // The map is closed so that the next key starts from node 1 again and not from the node
        // just chosen.
        m_play.Context().CloseSpaceMap();
    }
}

// Node 7 has no edge, so no path leads to it. The order is tried directly on the controller and
// then as a tap, and neither may leave the ship with a path.
TEST_F(SpaceGameTest, AnOrderToANodeWithoutARouteIsIgnored)
{
    Open(1);
    SpaceActor* ship = World().GetPlayerShip();
    ASSERT_NE(ship, nullptr);
    EXPECT_FALSE(Simulator().GetController().MoveTo(m_play.Node(7)));
    // A tap on it picks nothing either: the island is not known.
    UserInput tap;
    tap.SetAxis(kInputAxisMouseHover, 1.0f);
    // The tap is aimed exactly at the node's centre, so picking nothing cannot be a matter of aim.
    const fpVector2 screen = World().WorldToScreen(m_play.Node(7)->position);
    tap.SetAxis(kInputAxisMouseX, screen.x);
    tap.SetAxis(kInputAxisMouseY, screen.y);
    tap.Press("mouse_left", true);
    tap.SetReleased("mouse_left");
    m_play.Step(tap);
    EXPECT_EQ(m_play.CurrentNode(), 1);
    EXPECT_FALSE(ship->m_moving);
    EXPECT_TRUE(ship->m_path.empty());
}

// Skip divides both the pan's duration and the time already spent by 5. Their ratio stays the
// same, so the view does not jump, while the rest of the way takes a fifth of the time.
TEST_F(SpaceGameTest, SkipHurriesAMovingTourFiveTimes)
{
    Open(1);
    test::SpaceWorldAccess::Busy(World()) = true;
    test::SpaceWorldAccess::FocusPoints(World()) = {fpVector2(0.0f, 0.0f), fpVector2(1500.0f, 0.0f)};
    // The pan starts after the tour's wait, then moves for a second.
    m_play.Run(0.8f);
    const CameraPan& pan = World().GetCameraPan();
    ASSERT_TRUE(pan.m_active);
    ASSERT_LT(pan.m_time, pan.m_duration);
    // Copied before the skip, because pan refers to the live object that the skip changes.
    const float duration = pan.m_duration;
    const float time = pan.m_time;
    UserInput skip = Pressed("skip");
    // HandleInput is called without an update, so no time passes between the copies and the
    // checks.
    m_play.Game().HandleInput(skip);
    EXPECT_FLOAT_EQ(pan.m_duration, duration / 5.0f);
    EXPECT_FLOAT_EQ(pan.m_time, time / 5.0f);
    // At rest, skip ends the hold: the tour moves on at the next update.
    m_play.Run(0.5f);
    ASSERT_GE(pan.m_time, pan.m_duration);
    // One of the two points is used up by this press, which leaves a single one below.
    UserInput again = Pressed("skip");
    m_play.Step(again);
    EXPECT_EQ(World().GetFocusPoints().size(), 1u);
}

// With 4 the gate refuses, plays the failure sound and records nothing; with 5, exactly the figure
// required, it opens and is recorded in the campaign.
TEST_F(SpaceGameTest, AGateOpensOnceWithEnoughReputation)
{
    Open(5);
    GameContext& context = m_play.Context();
    SpaceMapNode* gate = m_play.Node(5);
    ASSERT_TRUE(gate->requiresReputation);
    context.m_reputationPair[0] = 4;
    UserInput activate = Pressed("activate");
    m_play.Step(activate);
    EXPECT_TRUE(m_play.SoundQueued("interaction_fail"));
    EXPECT_TRUE(gate->requiresReputation);
    EXPECT_TRUE(context.GetCampaign().GetUnlockedNodes()["test_territory"].empty());

    // The failure sound from the first attempt is still in the list and would spoil the check
    // below.
    context.m_soundRequests.clear();
    context.m_reputationPair[0] = 5;
    // The second press meets a gate that is already open: it must neither fail nor record the node
    // again.
    for (int i = 0; i < 2; ++i) {
        UserInput again = Pressed("activate");
        m_play.Step(again);
    }
    EXPECT_FALSE(m_play.SoundQueued("interaction_fail"));
    EXPECT_FALSE(gate->requiresReputation);
    // The braces make a list of one element, the id 5, not five elements.
    EXPECT_EQ(context.GetCampaign().GetUnlockedNodes()["test_territory"], std::vector<int32_t>{5});
}

// An interaction is spent by the first request and is available again after the next update. Both
// halves are checked by clearing the trigger and seeing whether a further request sets it again.
TEST_F(SpaceGameTest, OnlyTheFirstInteractionOfAnUpdateRuns)
{
    Open(4);
    GameContext& context = m_play.Context();
    // A stale figure: the request has to replace the 3 with 0, which shows that it took the full
    // route and did not just set the trigger.
    context.GetCampaign().GetLocationState("enc_mission").m_attainableReputation = 3;
    UserInput activate = Pressed("activate");
    activate.GetPointerState().Update(activate);
    // Input alone, with no update after it, so the interaction stays spent until the Step below.
    m_play.Game().HandleInput(activate);
    // The node's request went through the encounter request: the figure is brought up
    // to date, and the trigger names the node.
    ASSERT_NE(context.m_encounterTrigger, nullptr);
    EXPECT_EQ(context.m_encounterTrigger->m_encounterName, "enc_mission");
    EXPECT_EQ(context.m_encounterTrigger->m_nodeName, "n_mission");
    EXPECT_EQ(context.GetCampaign().GetLocationState("enc_mission").m_attainableReputation, 0);

    // The briefing's accept in the same update finds the interaction spent.
    context.m_encounterTrigger.reset();
    Simulator().InteractWithNode(m_play.Node(4));
    EXPECT_EQ(context.m_encounterTrigger, nullptr);
    // An update passes, and the same request that was ignored above is accepted.
    m_play.Step();
    Simulator().InteractWithNode(m_play.Node(4));
    EXPECT_NE(context.m_encounterTrigger, nullptr);
}

// The choice is announced at once, but the territory changes when the screen is fully covered. The
// map then fades in for another 0.6 s, after which no exit is pending.
TEST_F(SpaceGameTest, AnExitChangesTheTerritoryBehindAFade)
{
    Open(6);
    std::string chosen;
    ConnectionTagPtr heard = m_play.Context().LocationChosen.Connect([&chosen](const std::string& name) { chosen = name; });
    UserInput activate = Pressed("activate");
    m_play.Step(activate);
    EXPECT_EQ(chosen, "n_exit");
    Persistent& campaign = m_play.Context().GetCampaign();
    ASSERT_EQ(World().GetTravelState(), SpaceWorld::kTravelFadeOut);
    // 0.6 s after the exit: one step short the territory is the same, one step on it
    // changed.
    m_play.Run(0.6f - 2.0f * test::SpaceMapPlay::kStep);
    EXPECT_EQ(campaign.GetCurrentTerritory(), "test_territory");
    // The two steps straddle the end of the fade, one on each side, so the check does not hang on
    // how the step times round when they are added up.
    m_play.Run(2.0f * test::SpaceMapPlay::kStep);
    EXPECT_EQ(campaign.GetCurrentTerritory(), "test_other");
    // Node 13 is o_arrival, the exit's ToNode, and not the territory's own start, 12.
    EXPECT_EQ(campaign.GetCurrentNode(), 13);
    EXPECT_EQ(World().GetTravelState(), SpaceWorld::kTravelFadeIn);
    m_play.Run(0.6f - 2.0f * test::SpaceMapPlay::kStep);
    // Close to its end the fade is tiny but not yet zero, so the test asks for more than 0 and not
    // for a figure.
    EXPECT_GT(World().GetTravelFade(), 0.0f);
    m_play.Run(2.0f * test::SpaceMapPlay::kStep);
    EXPECT_EQ(World().GetTravelState(), SpaceWorld::kTravelNone);
    EXPECT_EQ(World().GetTravelFade(), 0.0f);
    EXPECT_EQ(Simulator().GetPendingExitNode(), -1);
}

// The final exit skips the fade: the map closes in the same step and a question appears instead.
TEST_F(SpaceGameTest, TheLastExitClosesTheMapAndOnlyYesStartsANewGamePlus)
{
    int fired = 0;
    ConnectionTagPtr heard = m_play.Context().NewGamePlus.Connect([&fired] { ++fired; });
    // The number serves both as the button to press and as the count expected afterwards: 0 leaves
    // the count at 0 and 1 raises it to 1. The order matters, since the count is not reset between
    // the rounds.
    for (const int answer : {0, 1}) {
        SCOPED_TRACE(answer);
        Open(8);
        UserInput activate = Pressed("activate");
        m_play.Step(activate);
        EXPECT_FALSE(m_play.Context().IsSpaceMapOpen());
        EXPECT_EQ(World().GetTravelState(), SpaceWorld::kTravelNone);
        ASSERT_FALSE(GetPopupQueue().empty());
        // This copy of the pointer keeps the popup alive once it is taken off the queue below.
        const std::shared_ptr<BasicPopup> popup = GetPopupQueue().front();
        // "no" has the focus.
        EXPECT_EQ(popup->buttons[popup->GetFocusedButton()], "no");
        // Taken off the queue so that the next round finds its own popup at the front.
        RemovePopup(popup);
        popup->Press(answer);
        EXPECT_EQ(fired, answer);
        EXPECT_EQ(m_play.Context().GetCampaign().GetCurrentTerritory(), "test_territory");
    }
}

// Zooming in for 300 calls and then out for 300 is enough to run into both limits, and the target
// is checked after each call, not just at the end.
TEST(SpaceGameCamera, ZoomStaysWithinTheLimits)
{
    test::SpaceMapPlay::Content content = MapContent();
    content.constants = "<SpaceCameraMinMaxZoom>0.5;2</SpaceCameraMinMaxZoom>";
    content.menus = "<MenuDefinition><Name>default</Name><EnableZoom>true</EnableZoom></MenuDefinition>";
    test::SpaceMapPlay play("SpaceGameZoom", content);
    SpaceSimulator& simulator = play.Game().GetSimulator();
    ASSERT_FLOAT_EQ(simulator.GetMinZoom(), 0.5f);
    ASSERT_FLOAT_EQ(simulator.GetMaxZoom(), 2.0f);

    for (const char* action : {"camera_zoom_in", "camera_zoom_out"}) {
        for (int i = 0; i < 300; ++i) {
            UserInput input;
            // The zoom keys are given as held down, while the reset further down is a single
            // press.
            input.SetDown(action, true);
            simulator.CameraInput(input);
            ASSERT_GE(simulator.GetTargetZoom(), 0.5f);
            ASSERT_LE(simulator.GetTargetZoom(), 2.0f);
        }
    }
    EXPECT_FLOAT_EQ(simulator.GetTargetZoom(), 0.5f);
    const struct
    {
        float from;
        // From 1.4 a reset goes to the minimum, 0.5; from the minimum it goes to 1, so pressing it
        // again does not get stuck.
        float to;
    } resets[] = {{1.4f, 0.5f}, {0.5f, 1.0f}};
    for (const auto& reset : resets) {
        simulator.SetTargetZoom(reset.from);
        UserInput input = Pressed("camera_zoom_reset");
        simulator.CameraInput(input);
        EXPECT_FLOAT_EQ(simulator.GetTargetZoom(), reset.to);
    }
}

// With a speed of 0 the journey still has to end: the ship's node becomes 2 and it stops moving,
// so the game is not left waiting for a ship that cannot arrive.
TEST(SpaceGameShip, AShipWithoutSpeedNeverLeavesItsPlace)
{
    test::SpaceMapPlay::Content content = MapContent();
    content.ship = "<SpaceActor><Name>player_ship</Name><Movement MaxSpeed=\"0\"/></SpaceActor>";
    test::SpaceMapPlay play("SpaceGameStill", content);
    play.Open("test_territory", 1);
    SpaceActor* ship = play.Game().GetWorld().GetPlayerShip();
    ASSERT_NE(ship, nullptr);
    // A copy, since the ship's own position is what is compared with it later.
    const fpVector2 start = ship->m_position;
    UserInput right = Pressed("move_right");
    play.Step(right);
    // Shows that the order was taken; without it a ship that ignored the key would pass the test
    // too.
    ASSERT_EQ(play.CurrentNode(), 2);
    play.Run(1.0f);
    // The route was travelled; the drawn ship stayed.
    EXPECT_EQ(ship->m_currentNode, play.Node(2));
    EXPECT_FALSE(ship->m_moving);
    EXPECT_EQ(ship->m_position, start);
}

// Arrival asks for a save once, at level 2. A request while travelling or a repeated one at rest
// would show up in the list.
TEST_F(SpaceGameTest, TheShipsArrivalAsksForOneSave)
{
    Open(1);
    std::vector<SaveGameFrequency> requests;
    // Connected after Open, so requests made while opening the map are not counted.
    const ConnectionTagPtr tag = SaveGameEvent.Connect([&requests](SaveGameFrequency level) { requests.push_back(level); });
    UserInput right = Pressed("move_right");
    m_play.Step(right);
    SpaceActor* ship = World().GetPlayerShip();
    ASSERT_NE(ship, nullptr);
    ASSERT_TRUE(ship->m_moving);
    EXPECT_TRUE(requests.empty()) << "not while it travels";
    // Long enough for the leg of about 300 units to node 2; the check after it makes sure of that.
    m_play.Run(3.0f);
    ASSERT_FALSE(ship->m_moving);
    EXPECT_EQ(requests, std::vector<SaveGameFrequency>{2});
    m_play.Run(1.0f);
    EXPECT_EQ(requests.size(), 1u) << "a ship at rest asks no more";
}

// A misspelt arrival or start node used to leave the ship on no node at all.
TEST(SpaceGameShip, AMissingArrivalNodeFallsBackToTheStartThenTheFirstNode)
{
    // Each row breaks one more name: the arrival gives 13, without it the start gives 12, and
    // without both the map's first node gives 11.
    const struct
    {
        const char* arrival;
        const char* start;
        int32_t expected;
    } cases[] = {{"o_arrival", "o_start", 13}, {"o_nowhere", "o_start", 12}, {"o_nowhere", "o_nostart", 11}};
    for (const auto& item : cases) {
        SCOPED_TRACE(item.arrival + std::string(" ") + item.start);
        test::SpaceMapPlay play("SpaceGameArrival", MapContent(item.arrival, item.start));
        play.Open("test_territory", 1);
        // Called directly, without an exit or a fade, so the result can be checked at once.
        play.Game().GetSimulator().ChangeTerritory("test_other", item.arrival);
        EXPECT_EQ(play.CurrentNode(), item.expected);
        const SpaceActor* ship = play.Game().GetWorld().GetPlayerShip();
        ASSERT_NE(ship, nullptr);
        // The ship has to stand on the node as well; a correct node number with the old position
        // would leave it elsewhere on the new map.
        EXPECT_EQ(ship->m_position, play.Node(item.expected)->position);
    }
}

} // namespace
} // namespace zov
