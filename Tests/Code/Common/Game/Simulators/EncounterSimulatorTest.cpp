/*
 * Drives encounters through a full simulator and checks what becomes of the world, the context and
 * the player's interface. A fixture writes two small ships into a temporary bundle, registers
 * three encounter definitions and points the shared constants at its own player ship. The tests
 * then leave a trigger in the context, step the simulator, and play the player's part by calling
 * the callbacks that the recording interface holds. An encounter docked from the start switches on
 * the next update, while the others pass through the objectives and loadout menus first. With no
 * work queues the switch runs inside the confirming call; the last two tests create the queues and
 * must pump them to finish it.
 */
#include "Actor.h"
#include "ActorDefinition.h"
#include "ActorMovementSimulator.h"
#include "ActorSimulator.h"
#include "CollectedLoot.h"
#include "Constants.h"
#include "EncounterDefinition.h"
#include "EncounterSimulator.h"
#include "EncounterTrigger.h"
#include "EntityGenerator.h"
#include "EntitySimulator.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "GeneratorDefinition.h"
#include "Inventory.h"
#include "PatchsetLibrary.h"
#include "Persistent.h"
#include "Random.h"
#include "RecordingUserInterface.h"
#include "SequenceKinds.h"
#include "SequenceQueue.h"
#include "Simulator.h"
#include "TempBundle.h"
#include "TestWorld.h"
#include "ThreadedWorkQueue.h"
#include "TileMap.h"
#include "WorkQueues.h"
#include "WorldState.h"
#include "WorldRecordAccess.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace zov {
namespace {

// A player ship and a boarded ship with two crew positions, built from a patchset of the
// test's own bundle, and three encounters on the boarded ship: one that approaches, one
// docked from the start, and another one to switch to.
class EncounterSimulatorTest : public testing::Test
{
protected:
    // These strings serve both as definition names and as shared location names, so the tests can
    // look up an encounter's location state with the same constant.
    static constexpr const char* kApproach = "encounter_test_approach";
    static constexpr const char* kDocked = "encounter_test_docked";
    static constexpr const char* kOther = "encounter_test_other";

    // The steps depend on each other: the tileset and the ships' patchset are in place before the
    // simulator starts, and the constants name the test's ship before that ship is first asked
    // for.
    EncounterSimulatorTest()
    {
        CreateGlobalRandom(7);
        m_campaign->SetDifficultyName("Regular");
        m_campaign->SetNewCampaign(false);
        m_world.m_tilesets["Tilesets/ship_test.xml"] = test::TestWorldTileset();
        WriteShips();
        AddEncounters();
        m_simulator.Init();
        // The player's ship is the test's own, also when a switch builds it again (it
        // pulls away once the crew has boarded, and a new encounter removes it then).
        Constants& constants = *Constants::GetTable().Find("default");
        // Copied before the first change below, because the constants table outlives the fixture
        // and the destructor writes these values back.
        m_shippedConstants = constants;
        constants.m_playerShipPatchset = InternString("et/ships");
        constants.m_playerShipPatch = InternString("home");
        constants.m_playerShipHull = InternString("hull_world_test");
        // Asked for only after the three constants above are set; any earlier and the ship would
        // come from the shipped patchset instead of the "home" patch.
        m_simulator.GetPlayerShip(0.0f);
        // The sample's two personas make the crew; the captain goes first.
        Inventory& inventory = m_campaign->GetInventory();
        // The order counts: the roster fills a mission crew from the front, so with a limit of 1
        // and nobody chosen the captain would be the one to go.
        inventory.GetCrewList().Add(Constants::GetDefault().m_captain.c_str());
        inventory.GetCrewList().Add("crew_robot");
    }

    // The body runs while all members still exist, so the simulator can drop its entities before
    // the patchset library and the global random generator are taken away.
    ~EncounterSimulatorTest() override
    {
        // Assigning through the base type puts back just the values that were saved and leaves the
        // rest of the table's object as it is.
        static_cast<ConstantsValues&>(*Constants::GetTable().Find("default")) = m_shippedConstants;
        m_simulator.GetEntitySimulator().Clear();
        PatchsetLibrary::Clear();
        DestroyGlobalRandom();
    }

    // Both ships live in the one patchset and share a hull, so the patch name alone selects the
    // ship.
    static GeneratorDefinition Generator(const char* patch)
    {
        return GeneratorDefinition("ship", InternString("et/ships"), InternString(patch),
                                   InternString("hull_world_test"), false);
    }

    void WriteShips()
    {
        // Builds one ship as a map of 6 by 4 tiles, each 120 by 60. Both ships get the same tiles
        // and differ only in name and in the markers passed as entities.
        const auto area = [](const char* name, const std::string& entities) {
            return std::string("<Area><Name>") + name +
                   "</Name><Layers><TileLayer><Name>hull</Name><Depth>0</Depth>"
                   "<Tileset>Tilesets/ship_test.xml</Tileset><TileMapSize>6;4</TileMapSize><TileSize>120;60</TileSize>"
                   "<TileOffset>0;0</TileOffset><Tiles><Row>1 1 1 1 1 1</Row><Row>1 0 0 0 0 1</Row>"
                   "<Row>1 0 0 0 0 1</Row><Row>1 2 2 2 2 1</Row></Tiles><Entities>" +
                   entities + "</Entities></TileLayer></Layers></Area>";
        };
        // The id also forms the name, so id 2 becomes "m2". The ids stay distinct across both
        // areas, and y is the same for all markers.
        const auto marker = [](int id, const char* definition, int x) {
            return "<CustomEntity><Id>" + std::to_string(id) + "</Id><Name>m" + std::to_string(id) +
                   "</Name><Definition>" + definition + "</Definition><Position>" + std::to_string(x) +
                   ";180</Position></CustomEntity>";
        };
        // The crew positions at x 300 and 420 are one tile width of 120 apart, so they fall in
        // neighbouring columns and a crew member set down on the wrong marker shows up in the tile
        // comparison.
        m_bundle.Write("Patchsets/et/ships.le",
                       "<Level><Name>ships</Name><Areas>" + area("home", marker(1, "player_start", 200)) +
                           area("boarded", marker(2, "crew_position", 300) + marker(3, "crew_position", 420)) +
                           "</Areas></Level>");
        m_bundle.Mount();
        // Emptied after the bundle is mounted, so that the next lookup of "et/ships" reads this
        // test's file and not a level left by an earlier fixture.
        PatchsetLibrary::Clear();
    }

    // The table keeps the first definition of a name: later fixtures reuse these.
    static void AddEncounters()
    {
        for (const char* name : {kApproach, kDocked, kOther}) {
            auto definition = std::make_shared<EncounterDefinition>();
            definition->SetName(InternString(name));
            definition->m_missionType = 1;
            // Matches both the two crew positions on the boarded ship and the two crew members of
            // the roster, so a whole crew boards and each member has a marker.
            definition->m_characterLimit = 2;
            // Goes through std::string to compare the text; comparing the two pointers would
            // depend on where the literals are stored.
            definition->m_dockedFromStart = std::string(name) == kDocked;
            definition->m_sharedLocationName = InternString(name);
            definition->m_generator = Generator("boarded");
            EncounterDefinition::GetTable().Add(definition);
        }
    }

    // Only leaves the request in the context, replacing one still waiting. Nothing happens until
    // the simulator is updated, so a call to Run follows.
    void Request(const char* name, bool restart = false)
    {
        m_context.m_encounterTrigger = std::make_shared<EncounterTrigger>(name, "node_test");
        m_context.m_encounterTrigger->m_restart = restart;
    }

    // At the default step of 0.05 seconds, 20 updates make one second: the 100 updates of a
    // five-second approach fit well within the loops below that allow 400.
    void Run(int updates, float dt = 0.05f)
    {
        FrameTime frame;
        frame.m_step = dt;
        for (int i = 0; i < updates; ++i) {
            m_simulator.Update(frame);
        }
    }

    EncounterSimulator& Encounters() { return m_simulator.GetEncounterSimulator(); }

    // The tiles of the boarded ship's crew positions, in order.
    std::vector<iVector2> MarkerTiles() const
    {
        std::vector<iVector2> tiles;
        // Without an encounter ship the result is empty. Markers are taken whatever their
        // definition, which works because the "boarded" patch holds nothing but crew positions;
        // another kind of marker there would break the comparisons with CrewTiles.
        if (const TileMap* ship = m_simulator.GetEncounterSimulator().GetEncounterShip()) {
            for (const TileMapMarker& marker : ship->m_markers) {
                tiles.push_back(marker.m_tile);
            }
        }
        return tiles;
    }

    std::vector<iVector2> CrewTiles() const
    {
        std::vector<iVector2> tiles;
        // Follows the roster's order, so comparing with MarkerTiles also checks who stands on
        // which marker. An id without an actor is skipped and leaves the list shorter.
        for (const uint32_t id : test::Roster(m_world).m_crew) {
            if (const Actor* actor = m_world.FindActor(id)) {
                tiles.push_back(actor->GetTileAt(actor->m_physics.GetPosition()));
            }
        }
        return tiles;
    }

    // First: the definitions below need the sample's tables.
    bool m_loaded = [] {
        // Runs as a member initializer, before the members declared below it and before the
        // constructor's body, since C++ initializes members in the order of declaration. The
        // returned value only gives the member something to hold.
        test::LoadTestWorldDefinitions();
        test::TestWorldHull();
        return true;
    }();
    test::TempBundle m_bundle{"EncounterSimulatorTest"};
    ConstantsValues m_shippedConstants;
    // From here each object is built from ones above it: context from campaign, world from
    // context, simulator from world and interface. Reordering them would pass on objects not yet
    // constructed; destruction runs the other way, simulator first.
    std::shared_ptr<Persistent> m_campaign = std::make_shared<Persistent>();
    GameContext m_context{m_campaign};
    WorldState m_world{&m_context};
    test::RecordingUserInterface m_userInterface;
    Simulator m_simulator{m_world, m_userInterface};
};

TEST_F(EncounterSimulatorTest, ObjectivesMenuShowsOncePerRequestAndAgainWhenTheLoadoutBacksOut)
{
    Request(kApproach);
    // Three updates against a single request: a menu raised on each update would be counted three
    // times.
    Run(3);
    EXPECT_EQ(m_userInterface.m_objectivesMenuShown, 1) << "asked once, however many updates";
    EXPECT_EQ(m_userInterface.m_loadoutMenuShown, 0);

    // Calls the callback the interface kept when the menu was shown, standing in for the player's
    // choice. It therefore has to come after the update that shows the menu.
    m_userInterface.m_objectivesAccept();
    EXPECT_EQ(m_userInterface.m_loadoutMenuShown, 1);
    EXPECT_EQ(m_userInterface.m_loadoutLimit, 2);
    EXPECT_EQ(m_campaign->GetMissionCrew().size(), 2u) << "the crew is prepared before the loadout";

    // Going back shows the objectives again within the call itself, so the count is 2 before any
    // update, and the two updates that follow must not raise it further.
    m_userInterface.m_loadoutBack();
    EXPECT_EQ(m_userInterface.m_objectivesMenuShown, 2);
    Run(2);
    EXPECT_EQ(m_userInterface.m_objectivesMenuShown, 2);
    EXPECT_EQ(test::Encounter(m_world).m_encounter, nullptr);

    m_userInterface.m_objectivesAccept();
    // The whole switch happens inside this call, so the checks below need no further update.
    m_userInterface.m_loadoutConfirm();
    EXPECT_FALSE(Encounters().IsLoading()) << "without the engine's queues the switch runs at once";
    ASSERT_NE(test::Encounter(m_world).m_encounter, nullptr);
    EXPECT_STREQ(test::Encounter(m_world).m_encounter->GetName().c_str(), kApproach);
    EXPECT_EQ(m_context.m_encounterTrigger, nullptr);
    EXPECT_TRUE(m_campaign->GetLocationState(kApproach).m_visited);
}

// Once declined, the request is gone from the context, so later updates find nothing to ask about
// and the menu count stays at 1.
TEST_F(EncounterSimulatorTest, DecliningTheMissionDropsTheRequest)
{
    Request(kApproach);
    Run(1);
    m_userInterface.m_objectivesDecline();
    EXPECT_EQ(m_context.m_encounterTrigger, nullptr);
    Run(2);
    EXPECT_EQ(m_userInterface.m_objectivesMenuShown, 1);
    EXPECT_EQ(test::Encounter(m_world).m_encounter, nullptr);
}

TEST_F(EncounterSimulatorTest, TheCurrentNodeAgainClosesTheMapAndWithRestartReplays)
{
    Request(kDocked);
    Run(1);
    ASSERT_NE(test::Encounter(m_world).m_encounter, nullptr);
    // The ship's id tells the two outcomes apart: it stays the same when the request only closes
    // the map, and changes when a restart builds the ship anew.
    const uint32_t firstShip = test::Encounter(m_world).m_encounterShipId;
    ASSERT_NE(firstShip, 0u);

    // Opened by hand so that the check for a closed map below has something to detect.
    m_context.OpenSpaceMap();
    Request(kDocked);
    Run(1);
    EXPECT_EQ(m_context.m_encounterTrigger, nullptr);
    EXPECT_FALSE(m_context.IsSpaceMapOpen());
    EXPECT_EQ(test::Encounter(m_world).m_encounterShipId, firstShip) << "no switch";
    EXPECT_EQ(m_userInterface.m_objectivesMenuShown, 0);

    // Walk the crew off its positions: the replay sets it down there again.
    for (const uint32_t id : test::Roster(m_world).m_crew) {
        // Without this move the tile comparison at the end would hold even if the replay never
        // touched the crew.
        m_simulator.GetActorSimulator().GetMovement().PlaceActor(*m_world.FindActor(id), fpVector2(-200.0f, 120.0f));
    }
    Request(kDocked, true);
    Run(1);
    EXPECT_EQ(m_context.m_encounterTrigger, nullptr);
    EXPECT_NE(test::Encounter(m_world).m_encounterShipId, firstShip) << "the ship is rebuilt";
    EXPECT_EQ(m_world.FindTileMap(firstShip), nullptr);
    EXPECT_EQ(CrewTiles(), MarkerTiles());
}

TEST_F(EncounterSimulatorTest, DockedFromStartPlacesTheCrewAtOnceElseTheShipApproachesAndTheCrewBoardsOnceDocked)
{
    Request(kDocked);
    Run(1);
    // Must come before the comparison: two empty lists are equal, so a missing ship or crew would
    // otherwise pass for a correct placement.
    ASSERT_EQ(MarkerTiles().size(), 2u);
    EXPECT_EQ(CrewTiles(), MarkerTiles());
    EXPECT_EQ(test::Turns(m_world).m_activeActors.size(), 2u);
    EXPECT_EQ(test::Turns(m_world).m_currentActorIndex, 0);

    // Requested while the docked encounter is still running, so this also covers switching from
    // one encounter to another without ending the first by hand.
    Request(kOther);
    Run(1);
    m_userInterface.m_objectivesAccept();
    m_userInterface.m_loadoutConfirm();
    const TileMap* ship = Encounters().GetEncounterShip();
    ASSERT_NE(ship, nullptr);
    EXPECT_STREQ(test::Encounter(m_world).m_encounter->GetName().c_str(), kOther);
    EXPECT_FLOAT_EQ(ship->m_dockingDuration, 5.0f) << "the approach offset";
    EXPECT_EQ(ship->m_dockingState, TileMap::DockingState::Arriving);
    EXPECT_EQ(test::Encounter(m_world).m_encounterState, EncounterState::Pending);
    EXPECT_NE(CrewTiles(), MarkerTiles()) << "the crew stays on its own ship while the other approaches";
    // Stands at 2 during the approach; the next test expects 0 once the encounter state is
    // Finished, so whatever is held here has to be released by then.
    EXPECT_EQ(m_world.m_blockingRequests.m_levels[0], 2);
}

TEST_F(EncounterSimulatorTest, PhasesRunApproachDockedRunningAndTheBoardStepEndsWhenSettled)
{
    Request(kOther);
    Run(1);
    m_userInterface.m_objectivesAccept();
    m_userInterface.m_loadoutConfirm();
    ASSERT_EQ(test::Encounter(m_world).m_encounterState, EncounterState::Pending);

    // Records a state only when it differs from the last one, so the list shows the order of
    // phases and not their length. The state is sampled once per update.
    std::vector<EncounterState> seen{test::Encounter(m_world).m_encounterState};
    // The bound of 400 updates, or 20 seconds, keeps a stuck encounter from hanging the test; the
    // comparison below then fails with the states reached so far.
    for (int i = 0; i < 400 && test::Encounter(m_world).m_encounterState != EncounterState::Finished; ++i) {
        Run(1);
        if (seen.back() != test::Encounter(m_world).m_encounterState) {
            seen.push_back(test::Encounter(m_world).m_encounterState);
        }
    }
    EXPECT_EQ(seen, (std::vector<EncounterState>{EncounterState::Pending, EncounterState::Active,
                                                 EncounterState::Finished}));
    EXPECT_EQ(m_context.GetState(), GameState::Tactics) << "a tarvo mission starts the turns once docked";
    EXPECT_EQ(m_world.m_blockingRequests.m_levels[0], 0);
    // Once the crew has boarded, the player's ship pulls away.
    const TileMap* playerShip = m_world.FindTileMap(test::Roster(m_world).m_playerShipId);
    ASSERT_NE(playerShip, nullptr);
    EXPECT_EQ(playerShip->m_dockingState, TileMap::DockingState::Leaving);
    EXPECT_FLOAT_EQ(playerShip->m_dockingDuration, 10.0f);
    // Counts over the list of sound requests, so a departure that asked for the sound on several
    // updates would fail as well as one that never asked.
    EXPECT_EQ(std::count_if(m_context.m_soundRequests.begin(), m_context.m_soundRequests.end(),
                            [](const auto& request) { return std::string(request.m_name.c_str()) == "undocking_ambience"; }),
              1);

    // Waits on the running sequence for at most 200 updates, or 10 seconds, while the check after
    // it asks the queue for a pending one.
    for (int i = 0; i < 200 && CurrentSequence<SequenceBoard>(m_world.m_sequenceQueue) != nullptr; ++i) {
        Run(1);
    }
    EXPECT_EQ(PendingSequence<SequenceBoard>(m_world.m_sequenceQueue), nullptr) << "finished once settled";
}

// Boarding an approaching ship: the start tip comes up when the encounter is set up and
// is gone once the crew is aboard; an encounter whose alarm is active from the start
// raises it then, a plain one does not.
TEST_F(EncounterSimulatorTest, BoardingShowsTheStartTipUntilAboardAndRaisesAnActiveAlarm)
{
    // A copy of the registered definition, so the original stays plain. It needs a name of its own
    // because the table would keep the first definition under a name already taken.
    auto alarmed = std::make_shared<EncounterDefinition>(EncounterDefinition::GetTable().Get(kOther));
    alarmed->SetName(InternString("encounter_test_alarmed"));
    alarmed->m_sharedLocationName = alarmed->GetName();
    alarmed->m_alarmActive = true;
    EncounterDefinition::GetTable().Add(alarmed);

    // The plain encounter goes first and the alarmed one second, both in the same world; the
    // EndEncounter call that closes each round lets the next begin with no encounter.
    for (const auto& [name, alarm] : {std::pair{kOther, false}, std::pair{"encounter_test_alarmed", true}}) {
        SCOPED_TRACE(name);
        Request(name);
        Run(1);
        m_userInterface.m_objectivesAccept();
        m_userInterface.m_loadoutConfirm();
        ASSERT_EQ(test::Encounter(m_world).m_encounterState, EncounterState::Pending);
        EXPECT_FALSE(m_world.m_tipState.m_text.empty()) << "the tip starts with the approach";
        EXPECT_EQ(PendingSequence<SequenceAlarm>(m_world.m_sequenceQueue), nullptr);

        for (int i = 0; i < 400 && test::Encounter(m_world).m_encounterState != EncounterState::Finished; ++i) {
            Run(1);
        }
        ASSERT_EQ(test::Encounter(m_world).m_encounterState, EncounterState::Finished);
        EXPECT_TRUE(m_world.m_tipState.m_text.empty()) << "cleared once aboard";
        EXPECT_EQ(m_world.m_tipState.m_state, 0);
        EXPECT_EQ(PendingSequence<SequenceAlarm>(m_world.m_sequenceQueue) != nullptr, alarm);
        // For the plain encounter the condition is false at once, so no updates run and the check
        // below sees the state right after boarding. The alarmed one gets up to 200 updates for
        // its sequence to raise the alarm.
        for (int i = 0; i < 200 && !test::Alarm(m_world).m_alarmRaised && alarm; ++i) {
            Run(1);
        }
        EXPECT_EQ(test::Alarm(m_world).m_alarmRaised, alarm);
        Encounters().EndEncounter(true);
    }
}

TEST_F(EncounterSimulatorTest, EndingWithTheShipForgetsTheEncounterAndReturnsToRoaming)
{
    Request(kDocked);
    Run(1);
    const uint32_t shipId = test::Encounter(m_world).m_encounterShipId;
    // Set by hand so that the return to Roaming is a visible change.
    m_context.SetState(GameState::Tactics);

    // Passing true removes the ship along with the encounter; the rewards test passes false to
    // leave the collected loot in place.
    Encounters().EndEncounter(true);
    EXPECT_EQ(test::Encounter(m_world).m_encounter, nullptr);
    EXPECT_EQ(m_world.FindTileMap(shipId), nullptr);
    EXPECT_EQ(test::Encounter(m_world).m_encounterState, EncounterState::None);
    EXPECT_EQ(m_context.GetState(), GameState::Roaming);
    EXPECT_EQ(m_userInterface.m_turnResets, 1);

    // The counter is the witness for the second call: had it done its work again, the turns would
    // have been reset once more.
    const int resets = m_userInterface.m_turnResets;
    Encounters().EndEncounter(true);
    EXPECT_EQ(m_userInterface.m_turnResets, resets) << "nothing without an encounter";
}

// The inputs of the mission's rewards: an encounter starts with its generator's loot
// tier, no casualties and nothing collected; a crew member lost on board is a casualty;
// leaving the ship keeps the collected loot for the rewards that follow, while ending
// the encounter for another one drops it.
TEST_F(EncounterSimulatorTest, EncounterStartAndEndKeepTheRewardInputs)
{
    auto tiered = std::make_shared<EncounterDefinition>(EncounterDefinition::GetTable().Get(kDocked));
    tiered->SetName(InternString("encounter_test_tiered"));
    tiered->m_generator.m_lootTier = 2.0f;
    EncounterDefinition::GetTable().Add(tiered);

    for (const auto& [name, tier] : {std::pair{kDocked, 0.0f}, std::pair{"encounter_test_tiered", 2.0f}}) {
        // Leftovers from an imagined earlier mission, all unlike the expected start values. For
        // the first case the tier must drop from 7 to 0, so a start that skipped the reset cannot
        // pass.
        test::Loot(m_world).m_lootTier = 7.0f;
        test::Roster(m_world).m_casualties = 3;
        test::Roster(m_world).m_lostCrew = {"crew_robot"};
        test::Loot(m_world).m_collectedLoot.assign(1, CollectedLoot{"stale", -1});
        Request(name);
        Run(1);
        ASSERT_NE(test::Encounter(m_world).m_encounter, nullptr) << name;
        EXPECT_EQ(test::Loot(m_world).m_lootTier, tier) << name << ": a generator without a tier rolls at 0";
        EXPECT_EQ(test::Roster(m_world).m_casualties, 0) << name;
        EXPECT_TRUE(test::Roster(m_world).m_lostCrew.empty()) << name << ": lost on an earlier mission";
        EXPECT_TRUE(test::Loot(m_world).m_collectedLoot.empty()) << name;
        Encounters().EndEncounter(true);
    }

    Request(kDocked);
    Run(1);
    // Two are needed because the last member is lost aboard here, and the first is removed later,
    // outside the encounter.
    ASSERT_GE(test::Roster(m_world).m_crew.size(), 2u);
    Actor* lost = m_world.FindActor(test::Roster(m_world).m_crew.back());
    // Copied into a string while the actor exists, since the checks need the name after the actor
    // has been destroyed.
    const std::string lostName = lost->GetActorDefinition().GetName().c_str();
    m_simulator.GetEntitySimulator().RemoveEntity(*lost, EntitySimulator::kRemoveDestroy);
    // Carries out the queued removal now, so the casualty can be checked without running an
    // update.
    m_simulator.GetEntitySimulator().FlushRemovals();
    EXPECT_EQ(test::Roster(m_world).m_casualties, 1);
    EXPECT_TRUE(test::Roster(m_world).m_lostCrew.contains(lostName));

    test::Loot(m_world).m_collectedLoot.assign(1, CollectedLoot{"crate", 0});
    Encounters().EndEncounter(false);
    EXPECT_EQ(test::Loot(m_world).m_collectedLoot.size(), 1u) << "the rewards are still to be rolled";
    EXPECT_EQ(test::Roster(m_world).m_casualties, 1);
    EXPECT_TRUE(test::Roster(m_world).m_lostCrew.contains(lostName)) << "its death loot is still to be listed";

    // Outside an encounter nobody is a casualty.
    test::Encounter(m_world).m_encounter.reset();
    // Back to zero, so that the 1 from the earlier loss cannot be mistaken for a casualty counted
    // without an encounter.
    test::Roster(m_world).m_casualties = 0;
    Actor* ashore = m_world.FindActor(test::Roster(m_world).m_crew.front());
    m_simulator.GetEntitySimulator().RemoveEntity(*ashore, EntitySimulator::kRemoveDestroy);
    m_simulator.GetEntitySimulator().FlushRemovals();
    EXPECT_EQ(test::Roster(m_world).m_casualties, 0);
}

TEST_F(EncounterSimulatorTest, ARestartRequestEndsTheMissionOnlyDuringAnEncounterWithNoEndUnderWay)
{
    using End = GameContext::MissionEnd;
    // The handler answers within Emit, so each check follows directly without an update. The three
    // rounds cover no encounter, an encounter already ending, and one free to restart.
    m_world.EncounterResetRequested.Emit();
    EXPECT_EQ(m_context.m_missionEnd.m_state, End::kNone) << "no encounter";

    Request(kDocked);
    Run(1);
    m_context.m_missionEnd.m_state = End::kDefeat;
    m_world.EncounterResetRequested.Emit();
    EXPECT_EQ(m_context.m_missionEnd.m_state, End::kDefeat) << "a defeat under way stands";

    m_context.m_missionEnd.m_state = End::kNone;
    m_world.EncounterResetRequested.Emit();
    EXPECT_EQ(m_context.m_missionEnd.m_state, End::kRestart);
    // The delay and its total start out equal, at two seconds.
    EXPECT_FLOAT_EQ(m_context.m_missionEnd.m_delay, 2.0f);
    EXPECT_FLOAT_EQ(m_context.m_missionEnd.m_delayTotal, 2.0f);
}

TEST_F(EncounterSimulatorTest, MissionCrewIsTheOutsetOrTheChosenThenTheRosterUpToTheLimit)
{
    struct Case
    {
        const char* label;
        bool newCampaign;
        int32_t limit;
        std::vector<std::string> party;
        std::vector<std::string> mission;
    };
    // With an outset of three members and a mission count of 2, a limit of 4 takes marlow and
    // brine, then tully from the new roster, and stops at three because nobody is left. A limit of
    // 1 still sends the first two. In an ongoing campaign the limit does cut: crew_robot is
    // chosen, and marlow joins only if a second place is free.
    const Case cases[] = {
        {"new campaign: the first two", true, 2, {}, {"marlow", "brine"}},
        {"new campaign: the roster fills up to the limit", true, 4, {}, {"marlow", "brine", "tully"}},
        {"new campaign: a lower limit keeps the outset", true, 1, {}, {"marlow", "brine"}},
        {"chosen first, then the roster", false, 2, {"crew_robot"}, {"crew_robot", "marlow"}},
        {"the limit cuts the chosen", false, 1, {"crew_robot", "marlow"}, {"crew_robot"}},
    };
    // The test's own outset (three members, two of them on the first mission), whatever
    // crew the loaded constants give a new campaign; put back afterwards.
    Constants* loaded = Constants::GetTable().Find("default");
    ASSERT_NE(loaded, nullptr);
    const ConstantsValues shipped = *loaded;
    // Default constructed, so it carries the values built into the code, independent of what the
    // loaded settings say.
    const ConstantsValues outset;
    loaded->m_newCampaignCrew = outset.m_newCampaignCrew;
    loaded->m_newCampaignMissionCount = outset.m_newCampaignMissionCount;
    loaded->m_newCampaignCapacity = outset.m_newCampaignCapacity;
    // A destructor does the restoring because a failed ASSERT returns from the test early. It
    // refers to the saved values, which are declared before it and so are destroyed after it.
    struct Restore
    {
        Constants& constants;
        const ConstantsValues& values;
        ~Restore() { static_cast<ConstantsValues&>(constants) = values; }
    } restore{*loaded, shipped};

    const std::vector<std::string> roster = {Constants::GetDefault().m_captain.c_str(), "crew_robot"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Inventory& inventory = m_campaign->GetInventory();
        // Starts each case from an empty inventory, because preparing a new campaign leaves its
        // own crew, items and loadouts behind.
        inventory = Inventory();
        for (const std::string& name : roster) {
            inventory.GetCrewList().Add(name);
        }
        for (const std::string& name : c.party) {
            // The party holds ids from the crew list, not names, so the crew list has to be filled
            // first.
            inventory.GetParty().push_back(inventory.GetCrewList().FindId(name));
        }
        // Tells the two paths apart: an ongoing campaign keeps this item as its only entry, while
        // a new campaign replaces the list and the item is missing from the names compared below.
        inventory.GetItemList().Add("stale_item");
        m_campaign->SetNewCampaign(c.newCampaign);
        EncounterDefinition definition;
        definition.m_characterLimit = c.limit;

        // Called directly with a bare definition that sets nothing but the limit, so no request,
        // menu or ship takes part.
        Encounters().PrepareCrew(definition);
        EXPECT_EQ(m_campaign->GetMissionCrew(), c.mission);
        if (!c.newCampaign) {
            EXPECT_EQ(inventory.GetItemList().GetEntries().size(), 1u) << "the inventory is kept";
            continue;
        }
        EXPECT_TRUE(inventory.GetParty().empty());
        EXPECT_EQ(inventory.GetItemList().GetCapacity(), 20);
        std::vector<std::string> items;
        for (const ItemList::Entry& entry : inventory.GetItemList().GetEntries()) {
            items.push_back(entry.m_name);
        }
        EXPECT_EQ(items, (std::vector<std::string>{"scoped_00", "demo_revolver", "smg_01"}));
        const Loadout* loadout = inventory.FindLoadout("brine");
        ASSERT_NE(loadout, nullptr);
        // The loadout refers to its weapon by an id in the item list, so the id is turned back
        // into a name there; likewise the crew id must be the one from the rebuilt crew list.
        EXPECT_EQ(inventory.GetItemList().GetName(loadout->m_weaponId), "demo_revolver");
        EXPECT_EQ(loadout->m_crewId, inventory.GetCrewList().FindId("brine"));
    }
}

TEST_F(EncounterSimulatorTest, TheConstantsBlockReplacesTheNewCampaignCrew)
{
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string("<Settings><Name>crew_test</Name><NewCampaign MissionCount=\"1\" Capacity=\"8\">"
                                     "<Member Name=\"marlow\" Weapon=\"gun_plain\"/><Member Name=\"crew_robot\"/>"
                                     "</NewCampaign></Settings>"));
    // A free-standing object outside the table, so reading into it needs no restoring.
    Constants constants;
    constants.Read(document.document_element());
    // Two, not five: the members read from the block take the place of the three defaults and are
    // not added to them.
    ASSERT_EQ(constants.m_newCampaignCrew.size(), 2u);
    EXPECT_STREQ(constants.m_newCampaignCrew[0].m_weapon.c_str(), "gun_plain");
    EXPECT_TRUE(constants.m_newCampaignCrew[1].m_weapon.empty());
    EXPECT_EQ(constants.m_newCampaignMissionCount, 1);
    EXPECT_EQ(constants.m_newCampaignCapacity, 8);

    Constants untouched;
    // Loading again discards the earlier tree, so the root element has to be fetched anew for the
    // second read.
    document.load_string("<Settings><Name>plain</Name></Settings>");
    untouched.Read(document.document_element());
    EXPECT_EQ(untouched.m_newCampaignCrew, ConstantsValues().m_newCampaignCrew) << "the defaults stand";
}

// The switch on the engine's worker: the main thread pumps its queue until the
// follow-up clears the loading flag; the loading text's copy is readable meanwhile.
TEST_F(EncounterSimulatorTest, RepeatedSwitchesAndRestartsOnTheWorker)
{
    // From here on a switch runs on the worker and ends only when the main thread pumps, unlike in
    // the tests above.
    CreateWorkQueues();
    // Read together with the restart flags, the list covers a first start, switches both ways
    // between a docked and an approaching encounter, and a replay of each kind.
    const char* const order[] = {kDocked, kOther, kDocked, kDocked, kOther, kOther};
    const bool restarts[] = {false, false, false, true, false, true};
    int turnResets = 0;
    for (size_t i = 0; i < std::size(order); ++i) {
        SCOPED_TRACE(i);
        Request(order[i], restarts[i]);
        Run(1);
        if (!Encounters().IsLoading() && m_context.m_encounterTrigger != nullptr) {
            // Not docked from the start: through the menus.
            m_userInterface.m_objectivesAccept();
            m_userInterface.m_loadoutConfirm();
        }
        EXPECT_TRUE(Encounters().IsLoading() || m_context.m_encounterTrigger == nullptr);
        // The cap on the spins turns a switch that never ends into a failed check after the loop
        // instead of a hang.
        for (int spin = 0; spin < 100000 && Encounters().IsLoading(); ++spin) {
            // A job that throws stops the worker: the switch would never end.
            std::string workerError;
            ASSERT_FALSE(TakeWorkerError(workerError)) << workerError;
            EXPECT_FALSE(Encounters().GetLoadingEncounterName().empty());
            // The game keeps updating the simulator while it loads.
            Run(1);
            // Runs the worker's follow-up on this thread; without it the loading flag would stay
            // set however long the loop ran.
            PumpWorkQueues();
        }
        ASSERT_FALSE(Encounters().IsLoading());
        EXPECT_TRUE(Encounters().GetLoadingEncounterName().empty());
        ASSERT_NE(test::Encounter(m_world).m_encounter, nullptr);
        EXPECT_STREQ(test::Encounter(m_world).m_encounter->GetName().c_str(), order[i]);
        EXPECT_NE(Encounters().GetEncounterShip(), nullptr);
        // Put back at its berth for the next boarding, built again when it had gone (a
        // restart replays the boarding without it).
        if (!restarts[i]) {
            const TileMap* playerShip = m_world.FindTileMap(test::Roster(m_world).m_playerShipId);
            ASSERT_NE(playerShip, nullptr);
            EXPECT_EQ(playerShip->m_dockingState, TileMap::DockingState::Docked);
        }
        // The first switch has no earlier encounter to end, so it adds no reset; after the sixth
        // the count is 5.
        if (i > 0) {
            ++turnResets;
        }
        EXPECT_EQ(m_userInterface.m_turnResets, turnResets) << "the HUD is reset on the main thread";
        // Lets the new encounter run for two updates before the next request interrupts it.
        Run(2);
    }
    DestroyWorkQueues();
}


// A run with a fixed seed replays its inputs by update number: the switch ends at the
// first pump after the request however long the worker is busy, here with a slow job
// queued ahead of it.
TEST_F(EncounterSimulatorTest, InLockstepTheSwitchEndsAtTheFirstPumpHoweverSlowTheWorker)
{
    SetWorkerLockstep(true);
    // Turns lockstep off again when the test returns, also through a failed ASSERT, so the setting
    // does not reach later tests.
    struct EndLockstep
    {
        ~EndLockstep() { SetWorkerLockstep(false); }
    } endLockstep;
    CreateWorkQueues();
    // Occupies the worker for 100 milliseconds, so the switch behind it cannot have finished by
    // the time of the pump unless the pump waits for it.
    GetThreadedWorkQueue()->Push([] { std::this_thread::sleep_for(std::chrono::milliseconds(100)); });
    Request(kOther, false);
    Run(1);
    ASSERT_NE(m_context.m_encounterTrigger, nullptr);
    m_userInterface.m_objectivesAccept();
    m_userInterface.m_loadoutConfirm();
    // The flag is stored here and after the pump and checked only later, so the queues are
    // destroyed before a failed ASSERT could leave the test.
    const bool loadingAtTheRequest = Encounters().IsLoading();
    PumpWorkQueues();
    const bool loadingAfterThePump = Encounters().IsLoading();
    // Its last pump ends a switch still running: nothing is left behind for the next test.
    DestroyWorkQueues();
    EXPECT_TRUE(loadingAtTheRequest);
    EXPECT_FALSE(loadingAfterThePump);
    ASSERT_NE(test::Encounter(m_world).m_encounter, nullptr);
    EXPECT_STREQ(test::Encounter(m_world).m_encounter->GetName().c_str(), kOther);
}
} // namespace
} // namespace zov
