/*
 * Drives the roam action with made-up pointer and key input and checks the route, the pending use
 * and the move direction that come out. The fixture tests call the roam directly: a step feeds
 * input to HandleInput, which stores its result in the roam, and UpdateSelected then turns that
 * result into the captain's path. Stopping between the two halves lets a test read a direction
 * before the frame uses it up. The final test runs the whole simulator instead, from the tap to
 * the use and back to roaming. Menu switches are shared state, so they are flipped only for a
 * scope.
 */
#include "ActionRoam.h"

#include "ActionDefinition.h"
#include "ActorActionSimulator.h"
#include "ActorTestShip.h"
#include "DefinitionLoader.h"
#include "FrameTime.h"
#include "GameObjectDefinition.h"
#include "MenuDefinition.h"
#include "PointerTap.h"
#include "TacticsCursor.h"
#include "TestPointerConstants.h"
#include "UserInput.h"
#include "WorldRecordAccess.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>

namespace zov {
namespace {

using test::ActorTestShip;

// A console and a shop counter that anyone may use: to the roam only their kind and the
// interaction rules' yes matter.
void LoadRoamTestObjects()
{
    // The generation kept in loadedIn makes repeated calls cheap: the objects are entered again
    // only when the definition tables have been rebuilt since the last load.
    test::LoadActorTestShipDefinitions();
    static uint64_t loadedIn = test::kNotLoaded;
    if (!test::StillLoaded(loadedIn)) {
        // Static, so the parsed nodes outlive this call; a reload replaces their content.
        static pugi::xml_document objects;
        objects.load_string(R"(<GameObjectDefinitions>
            <GameObject><Name>rt_console</Name>
                <Interactable Type="use" Function="generic" DisplayName="rt_console_name"/>
                <CollisionBox>-40;-60;80;60</CollisionBox></GameObject>
            <GameObject><Name>rt_shop</Name><SpecialType>Shop</SpecialType>
                <Interactable Type="use" Function="generic" DisplayName="rt_shop_name"/>
                <CollisionBox>-40;-60;80;60</CollisionBox></GameObject>
        </GameObjectDefinitions>)");
        LoadDefinitionEntries(GameObjectDefinition::GetTable(), objects.document_element(), "rt_objects.xml");
        loadedIn = test::DefinitionTablesGeneration();
    }
}

// Sets one switch of the menus' "default" entry for the scope. The entry is read anew
// wherever the game consults it, so a test may flip it; it goes back on exit.
class ScopedMenuSwitch
{
public:
    // The const is cast away to write into the one shared entry, so the change is seen by all code
    // that reads the default menu. The old value is saved in the initialiser list, before the body
    // overwrites it.
    ScopedMenuSwitch(bool MenuDefinitionValues::*member, bool value)
        : m_values(const_cast<MenuDefinition&>(GetDefaultMenuDefinition()))
        , m_member(member)
        , m_previous(m_values.*member)
    {
        m_values.*member = value;
    }
    // Runs on an early return from a failed ASSERT too, so a changed switch does not leak into the
    // next test.
    ~ScopedMenuSwitch() { m_values.*m_member = m_previous; }

    // A copy would put the old value back when it died, while the first object's scope was still
    // running.
    ScopedMenuSwitch(const ScopedMenuSwitch&) = delete;
    ScopedMenuSwitch& operator=(const ScopedMenuSwitch&) = delete;

private:
    // Must stay declared ahead of m_previous: members are initialised in declaration order, and
    // m_previous is read through this reference.
    MenuDefinition& m_values;
    // A pointer to member lets one class serve different switches, here the hold-to-move and the
    // shop distance ones.
    bool MenuDefinitionValues::*m_member;
    bool m_previous;
};

// The fixture ship while roaming: the captain is the active actor with "roam" and
// "activate". A step runs the input the way the game does (the HUD declines it, the
// held direction is snapshot, the roam reads it) and then the roam's frame.
class ActionRoamTest : public ::testing::Test
{
protected:
    // A power of two, so that steps add up without rounding: four of them are exactly 0.5 s, the
    // limit the hold test probes.
    static constexpr float kStep = 0.125f;

    // Done here and not in a constructor because the ASSERT macros return from the function. A
    // failure here also keeps the test body from running with null pointers.
    void SetUp() override
    {
        ASSERT_TRUE(test::InstallPointerConstants());
        RegisterActionClasses();
        LoadRoamTestObjects();
        m_mission.fixture.Context().SetState(GameState::Roaming);
        // With an identity view, pointer coordinates and world units are the same, so the helpers
        // can point straight at tile centres.
        World().m_tacticsCamera.m_view.m_inverseViewMatrix = Matrix4::Identity();
        m_captain = m_mission.fixture.captain;
        test::Turns(World()).m_activeActors = {m_captain->m_id};
        test::Turns(World()).m_currentActorIndex = 0;
        ActorActionSimulator& actions = m_mission.simulator.GetActorSimulator().GetActions();
        // "roam" goes in before "activate": the size check of 1 and the use of back() below both
        // rely on it being the only action so far.
        actions.AddAction(*m_captain, "roam");
        ASSERT_EQ(m_captain->m_actions.size(), 1u) << "the sample content defines \"roam\"";
        m_roam = dynamic_cast<ActionRoam*>(m_captain->m_actions.back().get());
        ASSERT_NE(m_roam, nullptr);
        actions.AddAction(*m_captain, "activate");
        m_context = ActionContext{&m_mission.simulator, &World(), m_captain};
    }

    WorldState& World() { return m_mission.World(); }

    // Spawns the object with its foot point at the bottom centre of the tile: tile (2, 3) gives x
    // = 2.5 tile widths and y = 4 tile heights.
    GameObject& Place(const char* name, const iVector2& cell)
    {
        const iVector2 tile = ActorTestShip::Tile(cell);
        const fpVector2 bottom((float(tile.x) + 0.5f) * kTileWidth,
                               (float(tile.y) + 1.0f) * kTileHeight);
        GameObject* object = m_mission.simulator.GetEntitySimulator().SpawnGameObject(bottom, name, false);
        EXPECT_NE(object, nullptr) << name;
        return *object;
    }

    void PointAt(const fpVector2& point)
    {
        m_input.SetAxis(kInputAxisMouseHover, 1.0f);
        m_input.SetAxis(kInputAxisMouseX, point.x);
        m_input.SetAxis(kInputAxisMouseY, point.y);
    }

    // Press and release are both entered before a step runs, so a single Step sees the complete
    // click.
    void Tap(const iVector2& cell)
    {
        PointAt(TacticsCursor::GetTileCentre(ActorTestShip::Tile(cell)));
        m_input.Press("mouse_left", true);
        m_input.SetReleased("mouse_left");
    }

    // The input half of a step; the roam's frame follows unless inputOnly.
    void Step(bool inputOnly = false)
    {
        // The snapshot is shared state outside the fixture, so a direction from an earlier step is
        // cleared before the new one is taken.
        ClearHeldMoveSnapshot();
        SnapshotHeldMove(m_input, GameState::Roaming, true);
        m_input.AdvanceTime(kStep);
        m_input.GetPointerState().Update(m_input);
        EXPECT_FALSE(m_roam->HandleInput(m_input, m_context)) << "the roam leaves the input to the HUD";
        m_roam->m_inputDone = true;
        // The input step is closed before the roam's frame, which gets no input of its own and
        // works from what HandleInput left in the roam.
        m_input.EndStep();
        if (!inputOnly) {
            m_roam->UpdateSelected(FrameTime{kStep, 0.0, false}, m_context);
        }
    }

    // The route is stored goal first, so the front node is its end. The tile (-1, -1) stands for
    // having no route.
    iVector2 RouteEnd() const
    {
        return m_roam->m_path.IsEmpty() ? iVector2{-1, -1} : m_roam->m_path.m_nodes.front().m_node->m_tile;
    }

    test::ActorTestShipMission m_mission;
    Actor* m_captain = nullptr;
    // Not owned: it points into the captain's action list and is valid only while that action
    // stays there.
    ActionRoam* m_roam = nullptr;
    ActionContext m_context;
    UserInput m_input;
};

TEST_F(ActionRoamTest, AMovementKeyCancelsAClickRouteAndAMenuForgetsIt)
{
    const iVector2 console{5, 6};
    Place("rt_console", console);
    Tap(console);
    Step();
    EXPECT_EQ(RouteEnd(), ActorTestShip::Tile(console));
    EXPECT_EQ(m_roam->m_pendingActionName, "activate") << "the console is used on arrival";
    EXPECT_FALSE(m_captain->m_path.IsEmpty()) << "the first step is taken in the same frame";

    m_input.HoldAction("move_right", true);
    // Input only, because the roam's frame would set m_moveDir back to (0, 0) before it could be
    // checked.
    Step(true);
    EXPECT_TRUE(m_roam->m_path.IsEmpty());
    EXPECT_TRUE(m_roam->m_pendingActionName.empty());
    EXPECT_TRUE(m_roam->m_keysActive);
    EXPECT_EQ(m_roam->m_moveDir, (iVector2{1, 0}));
    m_roam->UpdateSelected(FrameTime{kStep, 0.0, false}, m_context);
    EXPECT_EQ(m_roam->m_moveDir, (iVector2{0, 0})) << "one step per frame";
    ASSERT_FALSE(m_captain->m_path.IsEmpty());
    EXPECT_EQ(m_captain->m_path.m_edges.back().GetEdge().GetDirection(), (iVector2{1, 0}));
    m_input.EndStep(); // the key is let go

    // A fresh click, then a menu takes the input: the route and the use are dropped.
    Tap(console);
    Step(true);
    ASSERT_FALSE(m_roam->m_path.IsEmpty());
    World().m_blockingRequests.Set(BlockingRequests::kRules, 2);
    World().m_blockingRequests.Update();
    World().m_blockingRequests.Update();
    // Makes sure the block is in force before the roam's frame, so that the emptied route below
    // can be put down to it.
    ASSERT_GT(World().m_blockingRequests.m_current, 0);
    m_roam->UpdateSelected(FrameTime{kStep, 0.0, false}, m_context);
    EXPECT_TRUE(m_roam->m_path.IsEmpty());
    EXPECT_TRUE(m_roam->m_pendingActionName.empty());
    EXPECT_TRUE(m_captain->m_path.IsEmpty()) << "no step while blocked";
}

TEST_F(ActionRoamTest, HoldingSteersOnlyAfterHalfASecondAndOutsideTheDeadZone)
{
    const ScopedMenuSwitch hold(&MenuDefinitionValues::m_roamingHoldMouseToMove, true);
    struct Case
    {
        const char* name;
        fpVector2 offset;
        iVector2 direction;
    };
    // Offsets are from the view centre, and each axis is judged alone against 100 units, the limit
    // itself being inside. So (-150, 99) steers left only, while (101, -300) steers right and up,
    // up being negative y.
    const Case cases[] = {
        {"right", {150.0f, 0.0f}, {1, 0}},
        {"left, vertically inside", {-150.0f, 99.0f}, {-1, 0}},
        {"exactly 100 is inside", {100.0f, -100.0f}, {0, 0}},
        {"up and right", {101.0f, -300.0f}, {1, -1}},
        {"down", {-20.0f, 250.0f}, {0, 1}},
    };
    // Far from the origin on purpose of the check: "left" points at (4850, 399), which would read
    // as right and down if it were measured from the world origin.
    World().m_tacticsCamera.m_view.m_centre = fpVector2(5000.0f, 300.0f);
    for (const Case& c : cases) {
        PointAt(World().m_tacticsCamera.m_view.m_centre + c.offset);
        // Held through 0.5 s: four frames of 0.125 s after the press.
        for (int frame = 0; frame < 5; ++frame) {
            m_input.HoldAction("mouse_left", true);
            Step(true);
            EXPECT_EQ(m_roam->m_moveDir, (iVector2{0, 0})) << c.name << ", frame " << frame;
            // Run apart from the input so that both halves are checked: no direction was stored,
            // and the captain took no step.
            m_roam->UpdateSelected(FrameTime{kStep, 0.0, false}, m_context);
            EXPECT_TRUE(m_captain->m_path.IsEmpty()) << c.name << ", frame " << frame;
        }
        m_input.HoldAction("mouse_left", true);
        // The sixth step, at 0.625 s. The five before it ran from 0 to 0.5 s, so reaching half a
        // second is not enough and it has to be passed.
        Step(true);
        EXPECT_EQ(m_roam->m_moveDir, c.direction) << c.name;
        // Let go: the next hold starts from nothing.
        m_input.EndStep();
        // A step without the button ends the hold. Without it the next case would inherit the held
        // time and steer in its first frames.
        Step();
        EXPECT_FALSE(m_roam->m_holdActive) << c.name;
    }
}

TEST_F(ActionRoamTest, AShopThatOpensOnlyNearIsWalkedToFromAfar)
{
    const iVector2 shopCell{5, 6};
    Place("rt_shop", shopCell);
    struct Case
    {
        const char* name;
        bool onlyWhenNear;
        bool standOnShop;
        bool kept; // the click is handed to the activate action
    };
    const Case cases[] = {
        {"any distance", false, false, true},
        {"near only, from afar", true, false, false},
        {"near only, standing there", true, true, true},
    };
    for (const Case& c : cases) {
        // Lives for one pass of the loop, so each case starts from the menu's own value.
        const ScopedMenuSwitch near(&MenuDefinitionValues::m_shopMenuCanOpenOnlyWhenNear, c.onlyWhenNear);
        // The far start is cell (1, 6), four cells to the left of the shop in the same row.
        m_mission.simulator.GetActorSimulator().GetMovement().PlaceActor(
            *m_captain, m_captain->GetTilePosition(ActorTestShip::Tile(c.standOnShop ? shopCell : iVector2{1, 6})));
        Tap(shopCell);
        Step(true);
        const bool selected = m_captain->m_currentAction != nullptr &&
                              std::string(m_captain->m_currentAction->GetDefinition().GetName().c_str()) == "activate";
        // A click handed over can show in two ways, as a use pending for the arrival or as an
        // action already selected, and either one counts.
        EXPECT_EQ(m_roam->m_pendingActionName == "activate" || selected, c.kept) << c.name;
        if (!c.standOnShop) {
            EXPECT_EQ(RouteEnd(), ActorTestShip::Tile(shopCell)) << c.name << ": it walks there either way";
        }
        // Ends an action the click may have selected, so the next case does not find it still
        // current.
        m_mission.simulator.GetActorSimulator().GetActions().EndAction(*m_captain, nullptr);
    }
}

// The whole mission runs: a tap on a console three tiles off walks the captain there,
// the activate action is selected on arrival and uses it, and the roam takes over again.
TEST(ActionRoamRun, AClickedConsoleIsWalkedToAndUsedOnArrival)
{
    ASSERT_TRUE(test::InstallPointerConstants());
    RegisterActionClasses();
    LoadRoamTestObjects();
    test::ActorTestShipMission mission;
    mission.fixture.Context().SetState(GameState::Roaming);
    WorldState& world = mission.World();
    Simulator& simulator = mission.simulator;
    Actor& captain = *mission.fixture.captain;
    ActorActionSimulator& actions = simulator.GetActorSimulator().GetActions();
    actions.AddAction(captain, "roam");
    actions.AddAction(captain, "activate");
    const iVector2 consoleCell{4, 6};
    const iVector2 tile = ActorTestShip::Tile(consoleCell);
    GameObject* console =
        simulator.GetEntitySimulator().SpawnGameObject(fpVector2((float(tile.x) + 0.5f) * kTileWidth,
                                                                 (float(tile.y) + 1.0f) * kTileHeight),
                                                       "rt_console", false);
    ASSERT_NE(console, nullptr);

    UserInput input;
    const FrameTime frame{1.0f / 60.0f, 0.0, false};
    int32_t activatedAt = -1;
    int32_t tapAt = -1;
    // Gives up after 600 updates, ten seconds at 60 per second, so a captain who never arrives
    // fails the test and does not hang it.
    for (int32_t update = 0; update < 600 && activatedAt < 0; ++update) {
        // Once the opening steps are over the roam is the captain's action; then the tap.
        if (tapAt < 0 && captain.m_currentAction != nullptr &&
            std::string(captain.m_currentAction->GetDefinition().GetName().c_str()) == "roam") {
            // Two updates later, not now: if the roam is first seen at update 10, the tap is
            // entered at update 12. Since tapAt is then no longer negative, this happens once.
            tapAt = update + 2;
        }
        if (update == tapAt) {
            test::TapAt(input, TacticsCursor::GetTileCentre(tile));
        }
        input.AdvanceTime(frame.m_step);
        input.GetPointerState().Update(input);
        // The tactics camera moves the view every update; taps stay in world units.
        world.m_tacticsCamera.m_view.m_inverseViewMatrix = Matrix4::Identity();
        ClearHeldMoveSnapshot();
        simulator.HandleInput(input);
        input.EndStep();
        simulator.Update(frame);
        if (captain.m_currentAction != nullptr &&
            std::string(captain.m_currentAction->GetDefinition().GetName().c_str()) == "activate") {
            activatedAt = update;
        }
    }
    ASSERT_GE(activatedAt, 0) << "the activate action was never selected; the captain stands at " << captain.GetTile().x
                              << ", " << captain.GetTile().y;
    // Thirty updates are half a second of walking; a use triggered from afar would come sooner
    // after the tap.
    EXPECT_GT(activatedAt, tapAt + 30) << "on arrival, not from afar";
    EXPECT_EQ(captain.GetTile(), tile);
    // Five further updates give the use time to finish and would also expose a second activation.
    for (int32_t update = 0; update < 5; ++update) {
        input.GetPointerState().Update(input);
        simulator.HandleInput(input);
        input.EndStep();
        simulator.Update(frame);
    }
    EXPECT_EQ(console->m_activation.count, 1u) << "used once, by the activate action";
    ASSERT_NE(captain.m_currentAction, nullptr);
    EXPECT_STREQ(captain.m_currentAction->GetDefinition().GetName().c_str(), "roam") << "the roam takes over again";
}

} // namespace
} // namespace zov
