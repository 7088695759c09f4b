/*
 * Runs a whole Simulator over a small WorldState and checks what one Update does and in which
 * order, when the world counts as settled, how teardown goes, and what a save followed by a load
 * brings back. The fixture places a ProbeCharacters in the world before Init, so callbacks of a
 * test run in the middle of a frame. Tests add actors through the entity simulator, write the
 * turn, roster, encounter and blocking records directly, and then call Step for one frame.
 * SaveAndLoad passes the fixture's world through an archive into a second world and simulator with
 * a chosen game state. Tests that depend on the state before Init, on another state or on
 * destruction build their own context, world and simulator instead.
 */
#include "Actor.h"
#include "ActorDefinition.h"
#include "ArchiveBytes.h"
#include "Constants.h"
#include "DefinitionLoader.h"
#include "EncounterSimulator.h"
#include "EntitySimulator.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "HullDefinition.h"
#include "InputArchive.h"
#include "ItemList.h"
#include "OutputArchive.h"
#include "Persistent.h"
#include "Random.h"
#include "RecordingUserInterface.h"
#include "ReleaseErrorText.h"
#include "RigidCharacterSimulator.h"
#include "SavedMissionSeeds.h"
#include "Sequence.h"
#include "SequenceKinds.h"
#include "Simulator.h"
#include "TacticsCamera.h"
#include "TestEnvironment.h"
#include "TestWorld.h"
#include "UserInput.h"
#include "WorldState.h"
#include "WorldRecordAccess.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

// Two actors of different factions, each with 4 hit points. AddActor looks them up by name, so the
// names here and in the tests have to match.
constexpr const char* kSimulatorTestActors = R"(<Root>
    <Actor><Name>sim_ranger</Name><Faction>rangers</Faction><HitPoints>4</HitPoints></Actor>
    <Actor><Name>sim_raider</Name><Faction>pirates</Faction><HitPoints>4</HitPoints></Actor>
</Root>)";

// Stands in for the game's posed characters: it ticks in the posed characters' update
// and late update, which come after the flush that follows the physics and projectile
// steps and before the frame's last flush, so a test can act and look between them.
class ProbeCharacters : public RigidCharacterSimulator
{
public:
    using RigidCharacterSimulator::RigidCharacterSimulator;

    // The base class is not called, so an update of the probe moves nobody: whatever changes at
    // this point of the frame was done by the callback.
    void Update(const FrameTime& /*time*/) override
    {
        // Counted even when no callback is set, so a test can tell whether the frame came as far
        // as the characters at all.
        ++m_updates;
        if (m_onUpdate) {
            m_onUpdate();
        }
    }
    void LateUpdate(const FrameTime& /*time*/) override
    {
        if (m_onLateUpdate) {
            m_onLateUpdate();
        }
    }

    int m_updates = 0;
    // Both callbacks are empty unless a test sets them, and calling an empty std::function throws,
    // hence the checks above. They capture locals of the test by reference, so no Step may follow
    // once the test body has returned.
    std::function<void()> m_onUpdate;
    std::function<void()> m_onLateUpdate;
};

class SimulatorTest : public ::testing::Test
{
protected:
    // GoogleTest calls this once for each suite. SimulatorLoadTest inherits it, so it can run
    // twice in one process.
    static void SetUpTestSuite()
    {
        test::LoadTestWorldDefinitions();
        RegisterSequenceKinds();
        // Keeps the second run from loading the same two names again. Looking for sim_ranger alone
        // is enough, because both actors come from one text.
        if (ActorDefinition::GetTable().Find("sim_ranger") == nullptr) {
            pugi::xml_document document;
            ASSERT_TRUE(document.load_string(kSimulatorTestActors));
            LoadDefinitionEntries(ActorDefinition::GetTable(), document.document_element(), "test.xml");
        }
    }

    // A fixed seed makes the random numbers of each test repeatable. The probe goes into the world
    // before Init, and the later tests rely on Init keeping it rather than putting another
    // character simulator in its place.
    SimulatorTest()
    {
        CreateGlobalRandom(11);
        auto probe = std::make_unique<ProbeCharacters>(m_world);
        // Taken before the move, which leaves the local pointer null. The world owns the probe
        // from then on, and m_probe only looks at it.
        m_probe = probe.get();
        m_world.m_characterSimulator = std::move(probe);
        m_simulator.Init();
    }

    // The id is assigned before the actor is handed over, so a caller can read m_id even when
    // deferred is true. A deferred actor waits in m_pendingAdditions and FindEntity does not see
    // it until a flush; otherwise it is in the world on return. The reference belongs to the
    // simulator's side and must not be used after the actor's removal has been flushed.
    Actor& AddActor(const char* name, bool deferred = false)
    {
        auto actor = std::make_unique<Actor>(ActorDefinition::GetTable().FindShared(name));
        actor->m_faction = actor->GetDefinition().m_faction;
        m_simulator.GetEntitySimulator().AssignId(*actor);
        return static_cast<Actor&>(m_simulator.GetEntitySimulator().AddEntity(std::move(actor), deferred));
    }

    // The actor walks: its path has a node.
    static void GiveWalk(Actor& actor) { actor.m_path.m_nodes.push_back(PathNode{}); }

    // The actor is the current one of the current faction.
    void MakeCurrent(const Actor& actor)
    {
        test::Turns(m_world).m_activeActors = {actor.m_id};
        test::Turns(m_world).m_currentActorIndex = 0;
    }

    // One frame of a sixtieth of a second; the other fields of FrameTime keep their defaults.
    void Step()
    {
        FrameTime frame;
        frame.m_step = 1.0f / 60.0f;
        m_simulator.Update(frame);
    }

    // The order of these members matters. Each is built from the ones above it, and destruction
    // goes the other way, so the simulator is gone before the interface, the world, the context
    // and the campaign it works on.
    std::shared_ptr<Persistent> m_campaign = std::make_shared<Persistent>();
    GameContext m_context{m_campaign};
    WorldState m_world{&m_context};
    test::RecordingUserInterface m_userInterface;
    ProbeCharacters* m_probe = nullptr;
    Simulator m_simulator{m_world, m_userInterface};
};

// One trace is laid for each part of the frame: the busy flag for the debug step, a deferred actor
// for the flushes, a blocking request for its countdown and the probe's counter for the
// characters. While the encounter simulator is loading only the first may change.
TEST_F(SimulatorTest, AnEncounterSwitchLeavesTheWorldAloneBeyondTheFirstSteps)
{
    const uint32_t pendingId = AddActor("sim_ranger", true).m_id;
    m_world.m_blockingRequests.Set(0, 1);
    // Read after Set, so that an equal value after the Step means the countdown did not move in
    // that frame.
    const int32_t countdown = m_world.m_blockingRequests.m_countdown;
    m_context.m_busy = true;
    m_simulator.GetEncounterSimulator().SetLoadingForTests(true);

    Step();
    EXPECT_FALSE(m_context.m_busy) << "the debug step runs";
    EXPECT_EQ(m_probe->m_updates, 0);
    EXPECT_EQ(m_world.m_pendingAdditions.size(), 1u);
    EXPECT_EQ(m_world.FindEntity(pendingId), nullptr);
    EXPECT_EQ(m_world.m_blockingRequests.m_countdown, countdown);

    // The same world with only the loading flag turned off: the actor held back in the former
    // frame now enters, which shows that it was delayed and not lost.
    m_simulator.GetEncounterSimulator().SetLoadingForTests(false);
    Step();
    EXPECT_EQ(m_probe->m_updates, 1);
    EXPECT_NE(m_world.FindEntity(pendingId), nullptr);
    EXPECT_TRUE(m_world.m_pendingAdditions.empty());
}

// The spawn and the removal are both requested during the characters' update, then looked at in
// their late update and again after the frame. They must still be open at the first look and
// settled at the second.
TEST_F(SimulatorTest, LateSpawnsAndRemovalsAreFlushedAtTheEndOfTheSameUpdate)
{
    Actor& doomed = AddActor("sim_raider");
    const uint32_t doomedId = doomed.m_id;
    uint32_t spawnedId = 0;
    // Both flags start with the value the test does not expect, so a late update that never ran
    // fails the test instead of passing it.
    bool spawnedInWorldBeforeEnd = true;
    bool doomedInWorldBeforeEnd = false;
    m_probe->m_onUpdate = [&] {
        // Acts in the first update only. Another Step would otherwise spawn a second actor and
        // pass on the reference to doomed after the flush had taken that actor out; for the same
        // reason the checks use the id copied beforehand.
        if (spawnedId == 0) {
            spawnedId = AddActor("sim_ranger", true).m_id;
            m_simulator.GetEntitySimulator().RemoveEntity(doomed, EntitySimulator::kRemoveDestroy);
        }
    };
    m_probe->m_onLateUpdate = [&] {
        spawnedInWorldBeforeEnd = m_world.FindEntity(spawnedId) != nullptr;
        doomedInWorldBeforeEnd = m_world.FindEntity(doomedId) != nullptr;
    };

    Step();
    EXPECT_FALSE(spawnedInWorldBeforeEnd);
    EXPECT_TRUE(doomedInWorldBeforeEnd);
    EXPECT_NE(m_world.FindEntity(spawnedId), nullptr);
    EXPECT_EQ(m_world.FindEntity(doomedId), nullptr);
    EXPECT_TRUE(m_world.m_pendingAdditions.empty());
    EXPECT_TRUE(m_world.m_pendingRemovals.empty());
}

// Walking holds up the world in Tactics only, while unfinished spawn and triggerTrap steps hold it
// up in Roaming as well. A plain wait never does, and a trap queued behind a wait still counts, so
// looking at the front of the queue would not be enough.
TEST_F(SimulatorTest, SettledWaitsForPendingSpawnsAndTrapsAndForWalkersInTactics)
{
    struct Case
    {
        const char* label;
        GameState state;
        bool walking;
        std::vector<std::pair<std::string, bool>> steps; // type, finished
        bool settled;
    };
    const std::vector<Case> cases = {
        {"tactics, still", GameState::Tactics, false, {}, true},
        {"tactics, walking", GameState::Tactics, true, {}, false},
        {"roaming, walking", GameState::Roaming, true, {}, true},
        {"start state, walking", GameState::Start, true, {}, true},
        {"spawn pending", GameState::Roaming, false, {{"spawn", false}}, false},
        {"trap behind a wait", GameState::Roaming, false, {{"wait", false}, {"triggerTrap", false}}, false},
        {"spawn finished", GameState::Tactics, false, {{"spawn", true}}, true},
        {"only a wait", GameState::Tactics, false, {{"wait", false}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case gets a world of its own, so that walkers and queued steps of one case cannot
        // unsettle the next.
        GameContext context{std::make_shared<Persistent>()};
        context.SetState(c.state);
        WorldState world{&context};
        test::RecordingUserInterface userInterface;
        Simulator simulator{world, userInterface};
        simulator.Init();
        auto actor = std::make_unique<Actor>(ActorDefinition::GetTable().FindShared("sim_ranger"));
        simulator.GetEntitySimulator().AssignId(*actor);
        Actor& added = static_cast<Actor&>(simulator.GetEntitySimulator().AddEntity(std::move(actor), false));
        if (c.walking) {
            GiveWalk(added);
        }
        for (const auto& [type, finished] : c.steps) {
            SequencePtr step = CreateSequence(type);
            ASSERT_NE(step, nullptr) << type;
            // The flag is set by hand and the simulator is never updated here, so a finished step
            // is still in the queue when IsSettled is asked. It has to be passed over there, not
            // merely be gone already.
            step->m_finished = finished;
            world.m_sequenceQueue.m_sequences.push_back(step);
        }
        EXPECT_EQ(simulator.IsSettled(), c.settled);
    }
}

// The walk is cut at the moment the level goes from 0 to another value, and only in Roaming with
// the encounter state None or Finished. Tactics, Pending and Active leave the path alone.
TEST_F(SimulatorTest, RoamingWalkStopsOnlyWhenTheBlockingLevelTurnsOn)
{
    struct Case
    {
        const char* label;
        GameState state;
        EncounterState phase;
        bool stops;
    };
    const Case cases[] = {
        {"roaming", GameState::Roaming, EncounterState::None, true},
        {"roaming, running encounter", GameState::Roaming, EncounterState::Finished, true},
        {"tactics", GameState::Tactics, EncounterState::None, false},
        {"roaming while approaching", GameState::Roaming, EncounterState::Pending, false},
        {"roaming while docked", GameState::Roaming, EncounterState::Active, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        m_context.SetState(c.state);
        test::Encounter(m_world).m_encounterState = c.phase;
        // Fresh requests bring the level back to 0. With the level of the former case still on,
        // there would be no turn to observe.
        m_world.m_blockingRequests = BlockingRequests{};
        Actor& walker = AddActor("sim_ranger");
        MakeCurrent(walker);
        // The leader: in roaming the actor rules keep it the only active actor.
        test::Roster(m_world).m_captainId = walker.m_id;
        GiveWalk(walker);

        m_world.m_blockingRequests.Set(0, 1);
        int updates = 0;
        // The requested level takes effect only after some updates, and the path has to last until
        // then. The limit of 10 turns a level that never comes on into a failure of the check
        // below instead of an endless loop.
        while (m_world.m_blockingRequests.m_current == 0 && updates < 10) {
            EXPECT_FALSE(walker.m_path.IsEmpty()) << "stopped before the level turned";
            Step();
            ++updates;
        }
        ASSERT_NE(m_world.m_blockingRequests.m_current, 0);
        EXPECT_EQ(walker.m_path.IsEmpty(), c.stops);

        // The level stays on: a new walk goes on.
        walker.m_path.m_nodes.clear();
        // The second walk begins with the level already on and must survive a Step: it is the
        // change that stops a walk, not the level as such.
        GiveWalk(walker);
        Step();
        EXPECT_FALSE(walker.m_path.IsEmpty());
    }
}

// Using the simulator before Init is our own code's mistake, not bad data: it stops a
// test or debug run with the programmer's report.
TEST_F(SimulatorTest, AMissingMemberIsAProgrammersMistake)
{
    GameContext context{std::make_shared<Persistent>()};
    WorldState world{&context};
    test::RecordingUserInterface userInterface;
    Simulator simulator{world, userInterface};
    const std::function<void()> uses[] = {
        [&] { simulator.GetPhysicsSimulator(); },        [&] { simulator.GetTurnSimulator(); },
        [&] { simulator.GetSequenceSimulator(); },       [&] { simulator.GetZoneActivationSimulator(); },
        [&] { simulator.GetRigidCharacterSimulator(); },
    };
    for (const auto& use : uses) {
        // EXPECT_DEATH runs the call in a child process and matches the text against its error
        // output. This process lives on, so the loop can go through all the getters.
        EXPECT_DEATH(use(), "Programmer error: simulator member used before Init");
    }
    FrameTime frame;
    EXPECT_DEATH(simulator.Update(frame), "Programmer error: simulator member used before Init");
}

// The flag is raised by hand twice, once before Init and once before an ordinary frame, since each
// of the two has to lower it without help from the other.
TEST_F(SimulatorTest, InitAndEveryUpdateClearTheContextsBusyFlag)
{
    GameContext context{std::make_shared<Persistent>()};
    context.m_busy = true;
    WorldState world{&context};
    test::RecordingUserInterface userInterface;
    Simulator simulator{world, userInterface};
    simulator.Init();
    EXPECT_FALSE(context.m_busy);

    m_context.m_busy = true;
    Step();
    EXPECT_FALSE(m_context.m_busy);
}

// Cash adds 5000 and stops at 999999: 100 becomes 5100, while 998000 would become 1003000 and is
// cut to 999999. Unfreezing sets the blocking level back to 0 and leaves the money as it is.
TEST_F(SimulatorTest, DebugCommandsActOnceAtTheNextDebugStep)
{
    struct Case
    {
        const char* label;
        int32_t money;
        bool cash;
        bool unfreeze;
        int32_t moneyAfter;
    };
    const Case cases[] = {
        {"cash", 100, true, false, 5100},
        {"cash at the limit", 998000, true, false, 999999},
        {"unfreeze", 100, false, true, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        m_campaign->SetMoney(c.money);
        m_world.m_blockingRequests.m_current = 2;
        m_world.m_blockingRequests.m_levels[1] = 2;
        // The requests are static, so they are shared by all simulators of the process. The step
        // has to clear them, or a request would carry over into the next case or test.
        Simulator::s_debugRequests.m_cash = c.cash;
        Simulator::s_debugRequests.m_unfreezeInput = c.unfreeze;
        Step();
        EXPECT_EQ(m_campaign->GetMoney(), c.moneyAfter);
        EXPECT_EQ(m_world.m_blockingRequests.m_levels[1], c.unfreeze ? 0 : 2);
        EXPECT_FALSE(Simulator::s_debugRequests.m_cash);
        EXPECT_FALSE(Simulator::s_debugRequests.m_unfreezeInput);
        // A request that stayed set would show here, as the first case would go from 5100 to
        // 10100.
        Step();
        EXPECT_EQ(m_campaign->GetMoney(), c.moneyAfter) << "once only";
    }
}

TEST_F(SimulatorTest, TheInputPassNeverClaimsTheInput)
{
    UserInput input;
    EXPECT_FALSE(m_simulator.HandleInput(input));
}

// Two actors stand in the world and a third still waits to be added, and the teardown has to
// announce all three. The world is declared before the simulator and outlives it, so its signal
// and registry can still be used afterwards.
TEST_F(SimulatorTest, DestructionRemovesEveryEntityWhileTheMembersStillExist)
{
    GameContext context{std::make_shared<Persistent>()};
    WorldState world{&context};
    test::RecordingUserInterface userInterface;
    auto simulator = std::make_unique<Simulator>(world, userInterface);
    simulator->Init();
    for (const char* name : {"sim_ranger", "sim_raider"}) {
        auto actor = std::make_unique<Actor>(ActorDefinition::GetTable().FindShared(name));
        simulator->GetEntitySimulator().AssignId(*actor);
        simulator->GetEntitySimulator().AddEntity(std::move(actor), false);
    }
    auto pending = std::make_unique<Actor>(ActorDefinition::GetTable().FindShared("sim_ranger"));
    simulator->GetEntitySimulator().AssignId(*pending);
    simulator->GetEntitySimulator().AddEntity(std::move(pending), true);

    // A plain pointer is needed because unique_ptr::reset stores null before it deletes the
    // object: inside the callback simulator.get() would already return null.
    const Simulator* dying = simulator.get();
    int removed = 0;
    bool membersAlive = true;
    ConnectionTagPtr tag = world.EntityRemoved.Connect([&](Entity&) {
        ++removed;
        // The getter reports an error for a member that is gone, so an empty text means it still
        // exists. Once the flag is false it stays false, whatever later removals find.
        membersAlive = membersAlive && test::ReleaseErrorText([&] { dying->GetZoneActivationSimulator(); }).empty();
    });
    simulator.reset();
    EXPECT_EQ(removed, 3);
    EXPECT_TRUE(membersAlive);
    EXPECT_TRUE(world.GetRegistry().GetAll().empty());
}

// A saved world read back into a fresh world and simulator.
class SimulatorLoadTest : public SimulatorTest
{
protected:
    // The simulator refers to the world and to userInterface inside this struct, so a Loaded must
    // stay where it was built, which is why it is passed around by unique_ptr. The simulator is
    // the last member and therefore the first to be destroyed.
    struct Loaded
    {
        std::shared_ptr<Persistent> campaign;
        std::unique_ptr<GameContext> context;
        std::unique_ptr<WorldState> world;
        test::RecordingUserInterface userInterface;
        std::unique_ptr<Simulator> simulator;
    };

    // The campaign is shared with the fixture and not read from the archive, so changes a test
    // makes to it hold on both sides. The state is set before Load because loading itself depends
    // on it: a roaming world drops the second captain, a tactics world keeps both.
    std::unique_ptr<Loaded> SaveAndLoad(GameState state)
    {
        OutputArchive out(1024);
        m_simulator.Save(out);
        const test::Bytes bytes = test::WrittenBytes(out);
        auto loaded = std::make_unique<Loaded>();
        loaded->campaign = m_campaign;
        loaded->context = std::make_unique<GameContext>(loaded->campaign);
        loaded->context->SetState(state);
        loaded->world = std::make_unique<WorldState>(loaded->context.get());
        loaded->simulator = std::make_unique<Simulator>(*loaded->world, loaded->userInterface);
        loaded->simulator->Init();
        InputArchive in = test::ArchiveOver(bytes);
        loaded->simulator->Load(in);
        // Bytes left over mean that Save and Load disagree about the layout. EXPECT is used
        // because an ASSERT needs a function that returns void.
        EXPECT_EQ(in.Remaining(), 0u);
        return loaded;
    }
};

// The two actors stand far apart, so their focus points cannot be mistaken for each other. The
// active list has one entry: index 0 finds it, while 1 and -1 both miss it and fall back to the
// first of m_crew.
TEST_F(SimulatorLoadTest, TheCameraSnapsToTheCurrentActorElseToTheFirstCrewMember)
{
    Actor& current = AddActor("sim_raider");
    current.m_physics.SetPosition({600.0f, 120.0f});
    Actor& crewman = AddActor("sim_ranger");
    crewman.m_physics.SetPosition({240.0f, 60.0f});
    test::Roster(m_world).m_crew = {crewman.m_id};

    struct Case
    {
        const char* label;
        int32_t currentIndex;
        bool currentRemoved;
        uint32_t expected;
    };
    const Case cases[] = {
        {"current actor", 0, false, current.m_id},
        {"index past the list", 1, false, crewman.m_id},
        {"no current actor", -1, false, crewman.m_id},
    };
    test::Turns(m_world).m_activeActors = {current.m_id};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        test::Turns(m_world).m_currentActorIndex = c.currentIndex;
        std::unique_ptr<Loaded> loaded = SaveAndLoad(GameState::Tactics);
        const Actor* target = loaded->world->FindActor(c.expected);
        ASSERT_NE(target, nullptr);
        const fpVector2 focus = loaded->simulator->GetTacticsCamera().GetFocusPoint(*target);
        // Compared exactly: the camera has to be on the focus point as soon as loading is done,
        // without gliding there over later frames.
        EXPECT_EQ(loaded->world->m_tacticsCamera.m_cameraTarget.x, focus.x);
        EXPECT_EQ(loaded->world->m_tacticsCamera.m_cameraTarget.y, focus.y);
    }
}

// Two actors share the captain's definition and faction, and only m_captainId tells them apart.
// After a roaming load the other one is marked for removal but can still be found, as no flush has
// run yet; a tactics load leaves it alone.
TEST_F(SimulatorLoadTest, ARoamingWorldKeepsOneCaptain)
{
    const std::string captainName = Constants::GetDefault().m_captain.c_str();
    m_campaign->GetInventory().GetCrewList().Add(captainName);
    Actor& captain = AddActor(captainName.c_str());
    Actor& second = AddActor(captainName.c_str());
    captain.m_faction = InternString(m_world.GetPlayerFaction());
    second.m_faction = captain.m_faction;
    test::Roster(m_world).m_captainId = captain.m_id;

    std::unique_ptr<Loaded> roaming = SaveAndLoad(GameState::Roaming);
    EXPECT_EQ(roaming->world->FindEntity(captain.m_id)->GetRemovalState(), 0);
    EXPECT_NE(roaming->world->FindEntity(second.m_id)->GetRemovalState(), 0);

    std::unique_ptr<Loaded> tactics = SaveAndLoad(GameState::Tactics);
    EXPECT_EQ(tactics->world->FindEntity(second.m_id)->GetRemovalState(), 0);
}

// The box starts at (-20, 0) and measures 40 by 90, so its centre lies at (0, 45) from the actor.
// At position (100, 50) that gives (100, 95), and the offset of the state is added to y only. The
// actor is never added to the world; the camera needs just its position and box.
TEST(SimulatorFocusPoint, IsTheBoxCentreRaisedByTheStatesHeightOffset)
{
    test::LoadTestWorldDefinitions();
    for (const GameState state : {GameState::Tactics, GameState::Roaming}) {
        GameContext context{std::make_shared<Persistent>()};
        context.SetState(state);
        WorldState world{&context};
        test::RecordingUserInterface userInterface;
        Simulator simulator{world, userInterface};
        simulator.Init();
        Actor actor(ActorDefinition::GetTable().FindShared("marlow"));
        actor.m_physics.SetPosition({100.0f, 50.0f});
        actor.m_physics.m_bounds = fpRect(-20.0f, 0.0f, 40.0f, 90.0f);
        const Constants& constants = Constants::GetDefault();
        const float offset =
            state == GameState::Roaming ? constants.m_cameraHeightOffsetRoaming : constants.m_cameraHeightOffset;
        const fpVector2 focus = simulator.GetTacticsCamera().GetFocusPoint(actor);
        EXPECT_FLOAT_EQ(focus.x, 100.0f);
        EXPECT_FLOAT_EQ(focus.y, 95.0f + offset);
    }
}

// The fuzz target's seeds are mission saves of the test ships with a crew and enemies
// mid-turn; ZOV_WRITE_SIMULATOR_SEEDS writes them afresh. Each must read back whole.
TEST(SimulatorSaveSeeds, FuzzSeedsAreSavedMissions)
{
    test::LoadTestWorldDefinitions();
    RegisterSequenceKinds();
    const std::filesystem::path corpus = test::SourceDir() / "Tests" / "Fuzz" / "corpus" / "SimulatorLoadFuzz";
    // Only whether the variable is set matters, not its value. Writing comes before reading, so a
    // fresh seed is checked in the same run.
    if (std::getenv("ZOV_WRITE_SIMULATOR_SEEDS")) {
        test::SeedMission mission("hull_plain");
        Actor& captain = mission.Spawn("marlow", test::TestWorld::PlayerShipTile({1, 1}));
        mission.Spawn("enemy_gunner", test::TestWorld::ShipTile({6, 4}));
        mission.Spawn("enemy_gunner", test::TestWorld::ShipTile({8, 4}));
        mission.StartCaptainsTurn(captain);
        // The four steps put a filled queue into the save, so reading a seed goes through several
        // kinds of sequence and not just through entities.
        for (const char* type : {"wait", "turn", "camera", "spawn"}) {
            mission.World().m_sequenceQueue.m_sequences.push_back(CreateSequence(type));
        }
        mission.WriteSeed(corpus / "mission");
    }
    // Only three actors are spawned for a seed, so at least five entities means that more than the
    // actors came back.
    const int seeds =
        test::ReadEachSeed(corpus, [](const WorldState& world) { EXPECT_GE(world.GetRegistry().GetAll().size(), 5u); });
    // Without this check an empty corpus folder would pass, since the check on each world would
    // never run.
    EXPECT_GE(seeds, 1);
}

} // namespace
} // namespace zov
