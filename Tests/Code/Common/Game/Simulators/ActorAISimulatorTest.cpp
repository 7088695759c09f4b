/*
 * Checks how an AI actor carries out an order that has already been chosen, and how it learns of,
 * faces and aims at its targets. A test spawns an active actor, gives it probe actions under the
 * names the executor looks for, sets the order and the camera by hand, and steps the actor
 * simulator. The outcome shows in the order's pending flag, the current action, the path and the
 * probes' selection counters. SpawnActive has to come before GiveProbe and Order, which fill in
 * the actor it returns. The later tests call the executor's own methods directly, without an
 * order.
 */
#include "ActorAISimulator.h"

#include "AIDefinition.h"
#include "Action.h"
#include "ActionDefinition.h"
#include "Actor.h"
#include "ActorActionSimulator.h"
#include "ActorDefinition.h"
#include "ActorSimulator.h"
#include "ActorTestShip.h"
#include "DefinitionLoader.h"
#include "FrameTime.h"
#include "GameDebugDraw.h"
#include "LogCapture.h"
#include "PackedColor.h"
#include "RecordingDebugDraw.h"
#include "RoomInfo.h"
#include "Simulator.h"
#include "TacticsCamera.h"
#include "TileMap.h"
#include "WorldState.h"
#include "WorldRecordAccess.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

// An action the executor may pick, under any name: usable or not as the test says; it
// counts its selections and performs at once.
class AixProbeAction : public Action
{
public:
    using Action::Action;

    // With usable set to false the probe refuses outright; otherwise the normal rules of Action
    // still decide.
    bool CanUse(ActorContext& context) override { return usable && Action::CanUse(context); }
    // Counts how often the executor picked the action, which is what the tests compare.
    void OnSelect(ActionContext&) override { ++selections; }

    bool usable = true;
    int selections = 0;
};

void LoadAixDefinitions()
{
    test::LoadActorTestShipDefinitions();
    // Remembers which generation of the definition tables holds our entries, so they are loaded
    // again only when the tables have changed since.
    static uint64_t loadedIn = test::kNotLoaded;
    if (!test::StillLoaded(loadedIn)) {
        RegisterActionClasses();
        pugi::xml_document ai;
        // The AI has one ability, so index 0 is the only valid one in an ability order. The limit
        // of 3 last positions is what the escape test runs into.
        ai.load_string(R"(<AIDefinitions>
            <AI><Name>aix_ai</Name><MaxTargetRange>3000</MaxTargetRange><MaxLastPositions>3</MaxLastPositions>
                <Abilities><Ability Action="aix_zap"><BaseWeight Constant="1"/></Ability></Abilities></AI>
        </AIDefinitions>)");
        LoadDefinitionEntries(AIDefinition::GetTable(), ai.document_element(), "aix_ai.xml");
        pugi::xml_document actors;
        // The differences matter to the tests: aix_enemy flips to face its target, aix_gunner does
        // too and carries a weapon, and aix_watched has GuardCameraFocus but no flip_x direction
        // mode.
        actors.load_string(R"(<ActorDefinitions>
            <Actor><Name>aix_enemy</Name><Faction>enemy</Faction><HitPoints>4</HitPoints><AI>aix_ai</AI>
                <CollisionBox>-20;-90;40;90</CollisionBox><ActionsPerTurn>1</ActionsPerTurn>
                <WalkDistance>4</WalkDistance><WalkSpeed>4</WalkSpeed><JumpHeight>1</JumpHeight>
                <DirectionMode>flip_x</DirectionMode>
                <Visuals><Animation>actor_basic</Animation></Visuals></Actor>
            <Actor><Name>aix_gunner</Name><Faction>enemy</Faction><HitPoints>4</HitPoints><AI>aix_ai</AI>
                <CollisionBox>-20;-90;40;90</CollisionBox><Weapon>gun_plain</Weapon>
                <DirectionMode>flip_x</DirectionMode>
                <Visuals><Animation>actor_basic</Animation></Visuals></Actor>
            <Actor><Name>aix_watched</Name><Faction>enemy</Faction><HitPoints>4</HitPoints><AI>aix_ai</AI>
                <CollisionBox>-20;-90;40;90</CollisionBox><ActionsPerTurn>1</ActionsPerTurn>
                <WalkDistance>4</WalkDistance><WalkSpeed>4</WalkSpeed><GuardCameraFocus>true</GuardCameraFocus>
                <Visuals><Animation>actor_basic</Animation></Visuals></Actor>
        </ActorDefinitions>)");
        LoadDefinitionEntries(ActorDefinition::GetTable(), actors.document_element(), "aix_actors.xml");
        loadedIn = test::DefinitionTablesGeneration();
    }
}

// The executor on the fixture ship, driven through the actor rules only: the queue is
// empty, an AI actor of our own definition is the active actor of the enemy's turn and
// has its order set by hand (the planner is not asked). The camera is moved by hand.
class ActorAISimulatorTest : public ::testing::Test
{
protected:
    // The body runs after m_mission has been built and before SetUp, so our definitions are in the
    // tables by the time a test spawns an actor.
    ActorAISimulatorTest() { LoadAixDefinitions(); }

    void SetUp() override
    {
        World().m_sequenceQueue.m_sequences.clear();
        test::Turns(World()).m_turnOrder = {"rangers", "enemy"};
        // Index 1 is "enemy" in the order set above, the faction of the AI actors spawned here.
        test::Turns(World()).m_currentFactionIndex = 1;
        Captain().m_activated = true;
        // Blocking starts true until the first update looks at the actors.
        Actors().GetActions().Update(FrameTime{});
    }

    WorldState& World() { return m_mission.World(); }
    Actor& Captain() { return *m_mission.fixture.captain; }
    ActorSimulator& Actors() { return m_mission.simulator.GetActorSimulator(); }
    ActorAISimulator& AI() { return Actors().GetAI(); }

    // A new active AI actor on the cell, activated, with a fresh turn and the real walk.
    Actor& SpawnActive(const char* definition, const iVector2& cell)
    {
        // A case before this one leaves nothing behind that would hold the new actor.
        for (const auto& [id, entity] : World().GetRegistry().GetActorView()) {
            // Tests that loop over cases spawn a new actor per case and do not remove the earlier
            // ones, so these are still on the ship.
            Actor& other = static_cast<Actor&>(*entity);
            Actors().GetMovement().StopMovement(other);
            Actors().GetActions().EndAction(other, nullptr);
        }
        World().m_sequenceQueue.m_sequences.clear();
        Actor& actor = m_mission.fixture.SpawnActor(m_mission.simulator, definition, cell);
        actor.m_activated = true;
        // Drops the actions the definition brought along. The actor can then use just the walk and
        // what the test gives it, and a test without a guard probe really has no guard.
        actor.m_actions.clear();
        Give(actor, CreateActionByName("walk"));
        // One action and 4 of movement are enough for the two-cell walks below, and both start
        // above zero so that a test can see a turn being ended.
        actor.m_actionsLeft = 1;
        actor.m_movementLeft = 4.0f;
        // Replaces the whole list, so an actor spawned for an earlier case no longer has the turn.
        test::Turns(World()).m_activeActors = {actor.m_id};
        test::Turns(World()).m_currentActorIndex = 0;
        return actor;
    }

    // Builds the definition in code rather than taking it from the tables, so a probe can carry
    // any name. The handle passed to the actor owns the probe; the returned reference is good for
    // as long as the actor keeps that action.
    AixProbeAction& GiveProbe(Actor& actor, const char* name, bool usable = true)
    {
        auto definition = std::make_shared<ActionDefinition>();
        definition->SetName(InternString(name));
        // No camera hold and no name display, so that nothing delays the probe once it is picked.
        definition->m_holdCamera = 0.0f;
        definition->m_displayNameOnPerform = false;
        auto* probe = new AixProbeAction(std::move(definition));
        probe->usable = usable;
        Give(actor, ActionHandle(probe));
        return *probe;
    }

    void Give(Actor& actor, ActionHandle action)
    {
        // ASSERT_NE needs a function that returns void. When it fails it leaves this helper only,
        // and the calling test goes on.
        ASSERT_NE(action, nullptr);
        // The counter runs on through the whole test, so two actions given here never share an id.
        action->m_id = m_nextActionId++;
        actor.m_actions.push_back(std::move(action));
    }

    // The order is chosen already: the executor carries it out.
    static void Order(Actor& actor, int32_t kind, const iVector2& cell, int32_t abilityIndex = -1)
    {
        actor.m_aiState = 2;
        // Starts from a default order so that nothing of an earlier one survives. The pending flag
        // is not set here, yet the tests count on it being true until the executor has dealt with
        // the order.
        actor.m_aiOrder = AIOrder{};
        actor.m_aiOrder.kind = kind;
        actor.m_aiOrder.tile = test::ActorTestShip::Tile(cell);
        // Just a marker: the fire test finds 77 again in m_aiCurrentTarget.
        actor.m_aiOrder.targetId = 77;
        // The default of -1 is no valid ability; ability orders that should work pass 0.
        actor.m_aiOrder.abilityIndex = abilityIndex;
    }

    // The camera either sits on the actor at rest or is still far away and travelling.
    void CameraOn(const Actor& actor)
    {
        // Centred and at rest at once, so the camera counts as ready whatever the manual flag
        // says.
        World().m_tacticsCamera.m_view.m_centre = m_mission.simulator.GetTacticsCamera().GetFocusPoint(actor);
        World().m_tacticsCamera.m_followBlend = 0.0f;
    }
    void CameraTravelling(const Actor& actor)
    {
        World().m_tacticsCamera.m_view.m_centre =
            m_mission.simulator.GetTacticsCamera().GetFocusPoint(actor) + fpVector2(0, 400);
        // All three matter: a camera that is close, at rest or moved by hand would count as ready,
        // so it is put 400 away, given a blend of 0.5 and has manual control switched off.
        World().m_tacticsCamera.m_followBlend = 0.5f;
        World().m_tacticsCamera.m_manualCamera = false;
    }

    void Update(int times = 1)
    {
        for (int i = 0; i < times; ++i) {
            FrameTime time;
            // A twentieth of a second per step, so 20 updates make one second of game time.
            time.m_step = 0.05f;
            Actors().Update(time);
        }
    }

    static std::string CurrentName(const Actor& actor)
    {
        // An actor without a current action gives an empty string, which the tests use to say that
        // nothing has started.
        return actor.m_currentAction != nullptr ? actor.m_currentAction->GetDefinition().GetName().c_str() : "";
    }

    test::ActorTestShipMission m_mission;
    uint32_t m_nextActionId = 9000;
};

TEST_F(ActorAISimulatorTest, FireFromAnotherTileWaitsForTheCameraThenWalksThenFiresOnce)
{
    Actor& actor = SpawnActive("aix_enemy", {4, 6});
    AixProbeAction& attack = GiveProbe(actor, "attack");
    AixProbeAction& guard = GiveProbe(actor, "guard");
    Order(actor, kAIOrderFire, {6, 6});

    // Three updates with the camera on its way: no action starts, no path is made and the order
    // stays.
    CameraTravelling(actor);
    Update(3);
    EXPECT_TRUE(actor.m_aiOrder.pending);
    EXPECT_EQ(CurrentName(actor), "");
    EXPECT_TRUE(actor.m_path.IsEmpty());

    CameraOn(actor);
    Update();
    EXPECT_TRUE(actor.m_aiOrder.pending) << "the attack waits for the walk";
    EXPECT_EQ(CurrentName(actor), "walk");
    EXPECT_EQ(attack.selections, 0);
    // The target is taken over as soon as the order is being worked on, before the attack itself.
    EXPECT_EQ(actor.m_aiCurrentTarget, 77u);

    // Bounded at 200 updates, or 10 seconds, so a stuck walk fails the test instead of hanging it.
    // The camera is put back before each update because its focus point moves with the actor.
    for (int i = 0; i < 200 && actor.GetTile() != test::ActorTestShip::Tile({6, 6}); ++i) {
        CameraOn(actor);
        Update();
    }
    ASSERT_EQ(actor.GetTile(), test::ActorTestShip::Tile({6, 6}));
    for (int i = 0; i < 20 && attack.selections == 0; ++i) {
        CameraOn(actor);
        Update();
    }
    EXPECT_EQ(attack.selections, 1);
    EXPECT_FALSE(actor.m_aiOrder.pending);
    EXPECT_EQ(guard.selections, 0);
    CameraOn(actor);
    // The order is used up by now, so more updates must not fire a second time.
    Update(3);
    EXPECT_EQ(attack.selections, 1);
}

// One order kind and whether its walk may start while the camera is still travelling.
struct AixTravelCase
{
    int32_t kind;
    bool walksAtOnce;
};

class ActorAISimulatorTravelTest : public ActorAISimulatorTest, public ::testing::WithParamInterface<AixTravelCase>
{
};

TEST_P(ActorAISimulatorTravelTest, MovesGoWhileTheCameraTravelsAttacksDoNot)
{
    const AixTravelCase c = GetParam();
    Actor& actor = SpawnActive("aix_enemy", {4, 6});
    // Index 0 is there for the ability order; the target lies two cells away, so all the kinds
    // need a walk.
    Order(actor, c.kind, {6, 6}, 0);
    CameraTravelling(actor);
    Update();
    // For the kinds that go at once, a single update starts the walk, sets the path and clears the
    // order. This differs from a fire order, which stays pending while its actor walks.
    EXPECT_EQ(CurrentName(actor) == "walk", c.walksAtOnce);
    EXPECT_EQ(!actor.m_path.IsEmpty(), c.walksAtOnce);
    EXPECT_EQ(actor.m_aiOrder.pending, !c.walksAtOnce);
}

// Move, approach and flee go at once; fire, melee and ability wait for the camera.
INSTANTIATE_TEST_SUITE_P(OrderKinds, ActorAISimulatorTravelTest,
                         ::testing::Values(AixTravelCase{kAIOrderMove, true}, AixTravelCase{kAIOrderApproach, true},
                                           AixTravelCase{kAIOrderFlee, true}, AixTravelCase{kAIOrderFire, false},
                                           AixTravelCase{kAIOrderMelee, false}, AixTravelCase{kAIOrderAbility, false}));

TEST_F(ActorAISimulatorTest, CameraReadinessByDistanceRestOrPanning)
{
    Actor& actor = SpawnActive("aix_enemy", {4, 6});
    struct Case
    {
        float offset;
        float motion;
        bool manual;
        bool ready;
    };
    // The rows give offset, blend, manual and the expected result. A moving camera is ready at 39
    // but not at 40, so the distance limit is strict. At 400 it is ready with a blend of exactly 0
    // but not with 0.00002, while manual control makes it ready at any blend or distance tried
    // here.
    const Case cases[] = {
        {400.0f, 0.5f, false, false}, {39.0f, 0.5f, false, true},       {40.0f, 0.5f, false, false},
        {400.0f, 0.0f, false, true},  {400.0f, 0.00002f, false, false}, {400.0f, 0.5f, true, true},
    };
    for (const Case& c : cases) {
        World().m_tacticsCamera.m_view.m_centre =
            m_mission.simulator.GetTacticsCamera().GetFocusPoint(actor) + fpVector2(c.offset, 0.0f);
        World().m_tacticsCamera.m_followBlend = c.motion;
        World().m_tacticsCamera.m_manualCamera = c.manual;
        EXPECT_EQ(AI().IsCameraReady(actor), c.ready) << c.offset << " " << c.motion << " " << c.manual;
    }
}

TEST_F(ActorAISimulatorTest, GuardEndsTheTurnButWaitsForTheCameraWithGuardCameraFocus)
{
    for (const char* definition : {"aix_enemy", "aix_watched"}) {
        SCOPED_TRACE(definition);
        Actor& actor = SpawnActive(definition, {4, 6});
        AixProbeAction& guard = GiveProbe(actor, "guard");
        Order(actor, kAIOrderIdle, {4, 6});
        // Read from the definition rather than spelled out: false for aix_enemy, true for
        // aix_watched.
        const bool waits = actor.GetActorDefinition().m_guardCameraFocus;
        CameraTravelling(actor);
        Update();
        // The order is cleared in both cases, even when the guard is still held back. A cleared
        // order therefore does not mean that the guard has been picked.
        EXPECT_FALSE(actor.m_aiOrder.pending);
        EXPECT_EQ(guard.selections, waits ? 0 : 1);
        CameraOn(actor);
        Update();
        // The waiting actor guards once the camera has arrived; the one that had already guarded
        // does not do it again.
        EXPECT_EQ(guard.selections, 1);
    }
}

TEST_F(ActorAISimulatorTest, AnActorThatCannotGuardStillEndsItsTurn)
{
    // Without a usable guard the turn used to wait for one forever.
    for (const bool hasUnusableGuard : {false, true}) {
        SCOPED_TRACE(hasUnusableGuard);
        Actor& actor = SpawnActive("aix_enemy", {4, 6});
        // The first round has no guard action at all, the second has one that refuses; both must
        // end the same way.
        if (hasUnusableGuard) {
            GiveProbe(actor, "guard", false);
        }
        Order(actor, kAIOrderIdle, {4, 6});
        CameraOn(actor);
        Update();
        // The turn ends by taking what SpawnActive gave: actions go from 1 to 0 and movement from
        // 4 to 0, which makes the actor exhausted.
        EXPECT_EQ(actor.m_actionsLeft, 0);
        EXPECT_EQ(actor.m_movementLeft, 0.0f);
        EXPECT_TRUE(ActorSimulator::IsExhausted(actor));
        EXPECT_EQ(actor.m_currentAction, nullptr);
    }
}

TEST_F(ActorAISimulatorTest, AnUnusableOrderActionFallsBackToGuard)
{
    struct Case
    {
        int32_t kind;
        const char* action;
    };
    // The names the executor looks for: fixed ones for fire and melee, while the ability's name
    // comes from entry 0 of the aix_ai list.
    const Case cases[] = {{kAIOrderFire, "attack"}, {kAIOrderMelee, "melee"}, {kAIOrderAbility, "aix_zap"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        Actor& actor = SpawnActive("aix_enemy", {4, 6});
        AixProbeAction& refused = GiveProbe(actor, c.action, false);
        AixProbeAction& guard = GiveProbe(actor, "guard");
        // The order's cell is the one the actor stands on, so no walk comes first and a single
        // update reaches the action.
        Order(actor, c.kind, {4, 6}, 0);
        CameraOn(actor);
        Update();
        EXPECT_EQ(refused.selections, 0);
        EXPECT_EQ(guard.selections, 1);
        EXPECT_FALSE(actor.m_aiOrder.pending);
    }
}

TEST_F(ActorAISimulatorTest, AnAbilityIndexOutsideTheAIListGuardsAndIsLogged)
{
    // One past the end of the one-entry list, a negative index and one far outside.
    for (const int32_t index : {1, -1, 1000}) {
        SCOPED_TRACE(index);
        // A new capture per round, so that m_maxLevel tells about this index alone.
        test::LogCapture log;
        Actor& actor = SpawnActive("aix_enemy", {4, 6});
        AixProbeAction& zap = GiveProbe(actor, "aix_zap");
        AixProbeAction& guard = GiveProbe(actor, "guard");
        Order(actor, kAIOrderAbility, {4, 6}, index);
        CameraOn(actor);
        Update();
        EXPECT_EQ(zap.selections, 0);
        EXPECT_EQ(guard.selections, 1);
        EXPECT_FALSE(actor.m_aiOrder.pending);
        EXPECT_EQ(log.m_maxLevel, 5);
    }
    // The counterpart with valid index 0: the same probe is picked now, so the refusals above were
    // due to the index.
    Actor& actor = SpawnActive("aix_enemy", {4, 6});
    AixProbeAction& zap = GiveProbe(actor, "aix_zap");
    Order(actor, kAIOrderAbility, {4, 6}, 0);
    CameraOn(actor);
    Update();
    EXPECT_EQ(zap.selections, 1);
}

TEST_F(ActorAISimulatorTest, EscapeTriesTeleportThenSmokeBombAndKeepsTheNewestPositions)
{
    Actor& actor = SpawnActive("aix_enemy", {4, 6});
    AixProbeAction& teleport = GiveProbe(actor, "teleport", false);
    AixProbeAction& smoke = GiveProbe(actor, "smoke_bomb");
    // Teleport comes first but refuses, so the smoke bomb is picked instead.
    AI().TryEscapeActions(actor);
    EXPECT_EQ(teleport.selections, 0);
    EXPECT_EQ(smoke.selections, 1);

    // Removes what the call above may have recorded, so the list checked at the end comes from the
    // four calls below.
    actor.m_lastPositions.clear();
    // Ends the smoke bomb so that it cannot keep the actor busy when the next escape is tried.
    Actors().GetActions().EndAction(actor, nullptr);
    teleport.usable = true;
    // Four positions against a limit of 3: the oldest, (3, 6), drops out and the rest are kept
    // newest first as (6, 6), (5, 6), (4, 6).
    const std::vector<iVector2> cells = {{3, 6}, {4, 6}, {5, 6}, {6, 6}};
    for (const iVector2& cell : cells) {
        Actors().GetMovement().PlaceActor(actor, actor.GetTilePosition(test::ActorTestShip::Tile(cell)));
        AI().TryEscapeActions(actor);
        Actors().GetActions().EndAction(actor, nullptr);
    }
    EXPECT_EQ(teleport.selections, 4);
    // Still the one from before: with teleport usable the smoke bomb is not tried as well.
    EXPECT_EQ(smoke.selections, 1);
    const std::vector<iVector2> newest = {test::ActorTestShip::Tile({6, 6}), test::ActorTestShip::Tile({5, 6}),
                                          test::ActorTestShip::Tile({4, 6})};
    EXPECT_EQ(actor.m_lastPositions, newest);
}

bool Knows(const Actor& actor, uint32_t id)
{
    return actor.m_knownTargets.find(id) != actor.m_knownTargets.end();
}

// The lower deck (rows 4 to 6) is room 1; the upper one (rows 1 and 2) is room 2, whose
// region is given; the deck floor between them blocks the view.
void SetRooms(TileMap& ship, uint32_t lowerRegion, uint32_t upperRegion)
{
    // Entry 0 stands for no room; rows between the two decks get it.
    ship.m_rooms.resize(3);
    ship.m_rooms[1].m_roomNumber = lowerRegion;
    ship.m_rooms[2].m_roomNumber = upperRegion;
    TileMapLayer& layer = ship.GetCurrentLayer();
    for (int32_t y = 0; y < layer.m_height; ++y) {
        for (int32_t x = 0; x < layer.m_width; ++x) {
            // Cells are stored row by row, so the index is x + y * width.
            uint32_t& word = layer.m_cells[static_cast<size_t>(x + y * layer.m_width)];
            const uint32_t room = y >= 4 ? 1 : (y <= 2 ? 2 : 0);
            // Clears the room bits before setting the new number and leaves the other bits of the
            // tile as they were. Without the clearing, old and new room numbers would mix.
            word = (word & ~TileWord::kRoomMask) | (room << TileWord::kRoomShift);
        }
    }
}

TEST_F(ActorAISimulatorTest, KnownTargetsAreSeenOrShareTheRoomRegion)
{
    struct Case
    {
        uint32_t upperRegion;
        bool upperKnown;
    };
    for (const Case c : {Case{2, false}, Case{1, true}}) {
        SCOPED_TRACE(c.upperRegion);
        // The lower deck is region 1 in both rounds, so an upper region of 2 keeps the decks apart
        // and 1 joins them. The rooms have to be set before RefreshKnownTargets looks at them.
        SetRooms(*m_mission.fixture.ship, 1, c.upperRegion);
        Actor& actor = SpawnActive("aix_enemy", {4, 6});
        // Stands right above the AI actor with the deck in between, so it cannot be seen and
        // sharing the region is the only way to know it.
        Actor& upper = m_mission.fixture.SpawnActor(m_mission.simulator, "ats_captain", {4, 2});
        upper.m_activated = true;
        AI().RefreshKnownTargets(actor);
        EXPECT_EQ(Knows(actor, upper.m_id), c.upperKnown);
        // The captain on the same floor is known either way; the other enemy never.
        EXPECT_TRUE(Knows(actor, Captain().m_id));
        EXPECT_FALSE(Knows(actor, m_mission.fixture.enemy->m_id));
    }
}

TEST_F(ActorAISimulatorTest, RevealAndForgetReachEveryActivatedAIActor)
{
    Actor& awake = SpawnActive("aix_enemy", {4, 6});
    // Spawned without SpawnActive and so left inactive; revealing an actor must not reach it.
    Actor& asleep = m_mission.fixture.SpawnActor(m_mission.simulator, "aix_enemy", {5, 6});
    AI().RevealActor(Captain().m_id);
    // The door has an id too but is no actor, so revealing it adds nothing.
    AI().RevealActor(m_mission.fixture.door->m_id);
    EXPECT_TRUE(Knows(awake, Captain().m_id));
    EXPECT_FALSE(Knows(awake, m_mission.fixture.door->m_id));
    EXPECT_FALSE(Knows(asleep, Captain().m_id));
    // The captain is activated but not an AI actor, so its own list stays empty.
    EXPECT_FALSE(Knows(Captain(), Captain().m_id));
    AI().ForgetActor(Captain().m_id);
    EXPECT_FALSE(Knows(awake, Captain().m_id));
}

TEST_F(ActorAISimulatorTest, AFlipActorFacesItsNearestTargetOthersKeepTheirFacing)
{
    // The captain stands left of both, at (1, 6).
    Actor& flipper = SpawnActive("aix_enemy", {4, 6});
    // This spawn takes the turn from the first actor, which does not matter here:
    // FaceNearestTarget is called directly for both.
    Actor& fixed = SpawnActive("aix_watched", {5, 6});
    for (Actor* actor : {&flipper, &fixed}) {
        // Both start facing right, away from the captain, so a turn shows as a change of sign from
        // 1 to -1.
        actor->m_facing = fpVector2(1.0f, 0.0f);
        AI().RevealActor(Captain().m_id);
        // Uses the known targets, which is why the captain is revealed just before.
        AI().FaceNearestTarget(*actor);
    }
    EXPECT_EQ(flipper.m_facing.x, -1.0f);
    EXPECT_EQ(fixed.m_facing.x, 1.0f);
}

TEST_F(ActorAISimulatorTest, AimAtTargetLocksTheAimOnAVisibleTargetOnly)
{
    // Nobody to aim at: above, behind the deck, in another region.
    SetRooms(*m_mission.fixture.ship, 1, 2);
    Actor& gunner = SpawnActive("aix_gunner", {4, 2});
    gunner.m_facing = fpVector2(1.0f, 0.0f);
    AI().AimAtTarget(gunner);
    EXPECT_FALSE(gunner.m_aim.m_aimLocked);
    // The captain on the same deck, to the left.
    Actor& low = SpawnActive("aix_gunner", {6, 6});
    low.m_facing = fpVector2(1.0f, 0.0f);
    AI().AimAtTarget(low);
    // The test reveals nobody here, yet the captain has to be known once the aim is taken.
    EXPECT_TRUE(Knows(low, Captain().m_id));
    EXPECT_TRUE(low.m_aim.m_aimLocked);
    // Aiming also turns the gunner towards the target on its left.
    EXPECT_EQ(low.m_facing.x, -1.0f);
}

TEST_F(ActorAISimulatorTest, TheKnownTargetsSwitchDrawsALineToEachKnownTarget)
{
    Actor& actor = SpawnActive("aix_enemy", {4, 6});
    AI().RevealActor(Captain().m_id);
    test::RecordingDebugDraw draw;
    // The drawing target is a global pointer to a local object, so it has to be set back to null
    // before this function returns.
    SetGameDebugDraw(&draw);
    AI().Update(FrameTime{});
    EXPECT_TRUE(draw.GetShapes().empty()) << "off by default";
    // Static and shared by all simulators, so it is switched off right after the update, ahead of
    // the ASSERT that may end the test early.
    ActorAISimulator::s_debug.m_knownTargets = true;
    AI().Update(FrameTime{});
    ActorAISimulator::s_debug.m_knownTargets = false;
    SetGameDebugDraw(nullptr);
    const auto lines = draw.GetShapes(test::RecordingDebugDraw::Kind::Line);
    // One known target, so one line.
    ASSERT_EQ(lines.size(), 1u);
    const fpRect& from = actor.m_physics.m_bounds;
    const fpRect& to = Captain().m_physics.m_bounds;
    // The ends are the centres of the two bodies: the position, plus the offset of the bounds,
    // plus half their size, since the bounds are stored relative to the position.
    EXPECT_FLOAT_EQ(lines[0].from.x, actor.m_physics.GetPosition().x + from.x + from.w * 0.5f);
    EXPECT_FLOAT_EQ(lines[0].from.y, actor.m_physics.GetPosition().y + from.y + from.h * 0.5f);
    EXPECT_FLOAT_EQ(lines[0].to.x, Captain().m_physics.GetPosition().x + to.x + to.w * 0.5f);
    EXPECT_FLOAT_EQ(lines[0].to.y, Captain().m_physics.GetPosition().y + to.y + to.h * 0.5f);
    EXPECT_EQ(lines[0].color, GetRedColor());
}

} // namespace
} // namespace zov
