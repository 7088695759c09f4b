/*
 * Checks how the simulator sets a mission up and ends it: finding or spawning the captain,
 * choosing the start position, building the player's ship with its crew, changing the difficulty,
 * and handling defeat and restart. The fixture wires a campaign, context and world into one
 * simulator, and the tests prepare those records before calling it. Endings are driven by time: a
 * test fills in the mission-end record, and repeated updates carry it through to the popup, the
 * money loss and the restart event. The popup queue is global, so each test starts and ends with
 * it empty.
 */
#include "Actor.h"
#include "ActorDefinition.h"
#include "BasicPopup.h"
#include "Constants.h"
#include "DefinitionText.h"
#include "EncounterDefinition.h"
#include "EntitySimulator.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "GameEvents.h"
#include "Inventory.h"
#include "ItemList.h"
#include "Persistent.h"
#include "PopupQueue.h"
#include "QuestDefinition.h"
#include "QuestState.h"
#include "Random.h"
#include "RecordingUserInterface.h"
#include "ReleaseErrorText.h"
#include "SettingsHandler.h"
#include "Simulator.h"
#include "TestWorld.h"
#include "TileMap.h"
#include "Tileset.h"
#include "WorldState.h"
#include "WorldRecordAccess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

// The simulator refers to the world, and the world to the context, so the declaration order of the
// members matters. The restart event is connected last, when the simulator is ready, and its
// handler counts in m_restarts through the captured fixture.
class SimulatorMissionTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        test::LoadTestWorldDefinitions();
        // The player's ship reads the sample tilesets: another suite may have mounted a
        // bundle of its own since the definitions loaded.
        test::TempBundle::MountFolder(test::SourceDir() / "Resources",
                                      test::FreshTempDir("SimulatorMissionTest") / "User");
        // A quest that starts its encounter with a new world, once its gate is done: only
        // the test that completes the gate meets it.
        test::LoadDefinitionText(QuestDefinition::GetTable(), "quests.xml", R"(<QuestDefinitions>
            <Quest><Name>sm_gate</Name></Quest>
            <Quest><Name>sm_auto</Name><UnlockedBy>sm_gate</UnlockedBy><Encounter>encounter_first</Encounter>
                <AutoStart>true</AutoStart></Quest>
        </QuestDefinitions>)");
    }

    SimulatorMissionTest()
    {
        CreateGlobalRandom(5);
        // A popup left by another test would be counted as one of this test's, so the queue is
        // emptied both here and in the destructor.
        GetPopupQueue().clear();
        m_campaign->SetDifficultyName("Regular");
        m_simulator.Init();
        m_restartConnection = RestartGameEvent.Connect([this] { ++m_restarts; });
    }
    ~SimulatorMissionTest() override { GetPopupQueue().clear(); }

    // May be called repeatedly with one name: each call makes a separate actor with its own id,
    // which is how a test gets two captains.
    Actor& AddActor(const char* name)
    {
        auto actor = std::make_unique<Actor>(ActorDefinition::GetTable().FindShared(name));
        m_simulator.GetEntitySimulator().AssignId(*actor);
        return static_cast<Actor&>(m_simulator.GetEntitySimulator().AddEntity(std::move(actor), false));
    }

    // Adds a ship without any tiles, only a start position. An infinite position stands for a ship
    // that has no start marker.
    TileMap& AddShip(const fpVector2& start)
    {
        auto ship = std::make_unique<TileMap>();
        ship->m_entryPoint = start;
        m_simulator.GetEntitySimulator().AssignId(*ship);
        return static_cast<TileMap&>(m_simulator.GetEntitySimulator().AddEntity(std::move(ship), false));
    }

    // Steps of dt seconds until the total has passed.
    void Run(float seconds, float dt = 0.05f)
    {
        FrameTime frame;
        frame.m_step = dt;
        // The small tolerance absorbs rounding in the summed steps. Run(0.25f) takes five steps of
        // 0.05; if the sum ended just below 0.25, a plain comparison would allow a sixth and shift
        // the timing checks.
        for (float t = 0.0f; t < seconds - 1e-4f; t += dt) {
            m_simulator.Update(frame);
        }
    }

    static std::string CaptainName() { return Constants::GetDefault().m_captain.c_str(); }

    std::shared_ptr<Persistent> m_campaign = std::make_shared<Persistent>();
    GameContext m_context{m_campaign};
    WorldState m_world{&m_context};
    test::RecordingUserInterface m_userInterface;
    Simulator m_simulator{m_world, m_userInterface};
    ConnectionTagPtr m_restartConnection;
    int m_restarts = 0;
};

TEST_F(SimulatorMissionTest, CaptainIsFoundAgainBeforeOneIsSpawned)
{
    Actor& first = AddActor(CaptainName().c_str());
    Actor& second = AddActor(CaptainName().c_str());
    // Two actors match the captain's name, so it is the recorded id that decides between them.
    test::Roster(m_world).m_captainId = first.m_id;
    EXPECT_EQ(&m_simulator.GetCaptain(), &first);

    const uint32_t secondId = second.m_id;
    // With the recorded captain gone, the search has to fall back on the name and then store the
    // id of the actor it found.
    m_simulator.GetEntitySimulator().RemoveEntity(first, EntitySimulator::kRemoveSilent);
    m_simulator.GetEntitySimulator().FlushRemovals();
    Actor& found = m_simulator.GetCaptain();
    EXPECT_EQ(found.m_id, secondId);
    EXPECT_EQ(test::Roster(m_world).m_captainId, secondId);
    EXPECT_FALSE(m_campaign->GetInventory().GetCrewList().ContainsName(CaptainName()))
        << "finding one adds nobody to the crew";
}

TEST_F(SimulatorMissionTest, MissingCaptainIsSpawnedAtTheStartAndJoinsTheCrew)
{
    AddShip(fpVector2(360.0f, 120.0f));
    Actor& captain = m_simulator.GetCaptain();
    EXPECT_EQ(test::Roster(m_world).m_captainId, captain.m_id);
    EXPECT_NE(m_world.FindActor(captain.m_id), nullptr) << "the pending add is flushed at once";
    EXPECT_EQ(std::string(captain.m_faction.c_str()), Constants::GetDefault().m_playerFaction.c_str());
    EXPECT_FLOAT_EQ(captain.m_physics.GetPosition().x, 360.0f);
    EXPECT_TRUE(m_campaign->GetInventory().GetCrewList().ContainsName(CaptainName()));
    // A second call returns the same actor, so the spawned captain was recorded and not spawned
    // again.
    EXPECT_EQ(&m_simulator.GetCaptain(), &captain);
}

TEST_F(SimulatorMissionTest, StartPositionPrefersThePlayersShipEvenWithoutAMarker)
{
    constexpr float kInf = std::numeric_limits<float>::infinity();
    // The origin is the fallback when the world holds no ship.
    EXPECT_EQ(m_simulator.GetStartPosition().x, 0.0f) << "no ship at all";

    // The ship without a marker is added first, so the search has to pass over it to reach the one
    // at 600.
    AddShip(fpVector2(kInf, kInf));
    TileMap& marked = AddShip(fpVector2(600.0f, 60.0f));
    EXPECT_FLOAT_EQ(m_simulator.GetStartPosition().x, 600.0f) << "the first ship that knows its start";

    TileMap& player = AddShip(fpVector2(kInf, kInf));
    // Once a ship is recorded as the player's, its start is returned even when infinite, although
    // another ship has a usable one. Callers therefore have to expect an infinite position.
    test::Roster(m_world).m_playerShipId = player.m_id;
    EXPECT_TRUE(std::isinf(m_simulator.GetStartPosition().x));
    EXPECT_TRUE(std::isinf(m_simulator.GetStartPosition().y));
    (void)marked;
}

TEST_F(SimulatorMissionTest, NewMissionBuildsThePlayersShipOnceAndPutsTheCaptainAtItsStart)
{
    // The generator finds a patch's tilesets by the path the patch names.
    for (const char* path : {"Tilesets/ranger.xml", "Tilesets/ranger_midground.xml"}) {
        // Puts the tilesets into the world under the exact path used as the key, before the
        // mission builds the ship that needs them.
        m_world.m_tilesets[path] = std::make_shared<Tileset>(path);
    }
    // A campaign asking for its tutorial popups again gets them with the new world.
    m_campaign->SetCampaignComplete(true);
    // Both campaign flags are set beforehand, so finding them false afterwards shows that
    // StartNewMission reset them.
    m_campaign->SetTutorialResetRequested(true);
    m_simulator.StartNewMission();
    EXPECT_FALSE(m_campaign->IsCampaignComplete());
    EXPECT_FALSE(m_campaign->IsTutorialResetRequested());
    TileMap* ship = m_world.FindTileMap(test::Roster(m_world).m_playerShipId);
    ASSERT_NE(ship, nullptr);
    // Asking for the player's ship again returns the one already built.
    EXPECT_EQ(&m_simulator.GetPlayerShip(0.0f), ship);
    const Actor* captain = m_world.FindActor(test::Roster(m_world).m_captainId);
    ASSERT_NE(captain, nullptr);
    // The position checks below would mean nothing against an infinite start, so a finite one is
    // required first.
    ASSERT_TRUE(std::isfinite(ship->m_entryPoint.x)) << "the sample ship has a player_start";
    EXPECT_FLOAT_EQ(captain->m_physics.GetPosition().x, ship->m_entryPoint.x);
    EXPECT_FLOAT_EQ(captain->m_physics.GetPosition().y, ship->m_entryPoint.y);
    EXPECT_NE(captain->m_currentNode, nullptr) << "the captain stands on the ship's walk graph, so he can walk";
    EXPECT_EQ(m_context.GetState(), GameState::Roaming);
    // The suite's auto-start quest stays locked here, because its gate quest is not completed in
    // this campaign.
    EXPECT_EQ(m_world.GetEncounterRecord().m_encounter, nullptr) << "no quest starts by itself";
}

TEST_F(SimulatorMissionTest, NewMissionStartsTheFirstAvailableAutoStartQuestsEncounter)
{
    for (const char* path : {"Tilesets/ranger.xml", "Tilesets/ranger_midground.xml"}) {
        m_world.m_tilesets[path] = std::make_shared<Tileset>(path);
    }
    // Completing the gate unlocks sm_auto, whose AutoStart flag lets the new mission begin its
    // encounter without further calls.
    m_campaign->GetQuestState().CompleteQuest("sm_gate");
    m_simulator.StartNewMission();
    const EncounterDefinition* encounter = m_world.GetEncounterRecord().m_encounter.get();
    ASSERT_NE(encounter, nullptr);
    EXPECT_STREQ(encounter->GetName().c_str(), "encounter_first");
    EXPECT_EQ(m_context.GetState(), GameState::Roaming);
}

// The crew lives aboard the player's ship: building it spawns every crew member other
// than the captain who has no actor yet, once.
TEST_F(SimulatorMissionTest, PlayersShipBringsItsMissingCrewAboard)
{
    for (const char* path : {"Tilesets/ranger.xml", "Tilesets/ranger_midground.xml"}) {
        m_world.m_tilesets[path] = std::make_shared<Tileset>(path);
    }
    // The captain is on the crew list as well, so a second captain would show up in the names if
    // the crew spawn did not leave him out.
    m_campaign->GetInventory().GetCrewList().Add(CaptainName().c_str());
    m_campaign->GetInventory().GetCrewList().Add("crew_robot");
    m_simulator.StartNewMission();
    // Fetching the ship once more must not spawn the crew again; a duplicate would make the list
    // longer than expected.
    m_simulator.GetPlayerShip(0.0f);
    std::vector<std::string> crew;
    for (const auto& [id, entity] : m_world.GetRegistry().GetActorView()) {
        crew.emplace_back(static_cast<const Actor&>(*entity).GetActorDefinition().GetName().c_str());
    }
    // Both lists are sorted, so the test does not depend on the order in which the registry yields
    // actors.
    std::sort(crew.begin(), crew.end());
    std::vector<std::string> expected{CaptainName(), "crew_robot"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(crew, expected);
}

TEST_F(SimulatorMissionTest, DifficultyChangeKeepsTheLowestIndexAndSameNameChangesNothing)
{
    SettingsHandler& settings = SettingsHandler::CreateInstance();
    // The starting value is no difficulty name, so any write to the setting can be noticed.
    settings.Register("Game.Difficulty", "", Variant("unset"), SettingsTemporary, SettingsInternal);
    m_campaign->SetDifficultyName("Regular");
    const int32_t untouched = m_campaign->GetLowestDifficulty();
    m_simulator.SetDifficulty("Regular");
    EXPECT_EQ(m_campaign->GetLowestDifficulty(), untouched);
    EXPECT_EQ(settings.GetString("Game.Difficulty"), "unset") << "not even the setting";

    m_simulator.SetDifficulty("Easy");
    EXPECT_EQ(m_campaign->GetDifficultyName(), "Easy");
    // The lowest index follows the change down to Easy, which is 0, and stays there when the
    // difficulty goes back to Regular below.
    EXPECT_EQ(m_campaign->GetLowestDifficulty(), 0);
    EXPECT_EQ(settings.GetString("Game.Difficulty"), "Easy");
    // From here on there is no settings handler, and the difficulty must still change without one.
    SettingsHandler::DestroyInstance();
    m_simulator.SetDifficulty("Regular");
    EXPECT_EQ(m_campaign->GetDifficultyName(), "Regular");
    EXPECT_EQ(m_campaign->GetLowestDifficulty(), 0);

    // An unknown name is reported in an error that contains it, and the current difficulty stays
    // as it was.
    const std::string error = test::ReleaseErrorText([&] { m_simulator.SetDifficulty("Nightmare"); });
    EXPECT_NE(error.find("Nightmare"), std::string::npos) << error;
    EXPECT_EQ(m_campaign->GetDifficultyName(), "Regular");
}

TEST_F(SimulatorMissionTest, DefeatShowsOnePopupWithTheMoneyTakenAndRestartsAfterItCloses)
{
    m_campaign->SetMoney(1000);
    // The defeat takes effect after two seconds: nothing has happened after 1.9, and the popup is
    // there after 2.1.
    m_context.m_missionEnd = {GameContext::MissionEnd::kDefeat, 2.0f, 2.0f, 0.0f, 0.0f};

    Run(1.9f);
    EXPECT_TRUE(GetPopupQueue().empty());
    EXPECT_EQ(m_campaign->GetMoney(), 1000);

    Run(0.2f);
    ASSERT_EQ(GetPopupQueue().size(), 1u);
    // The loss is taken when the popup appears, not at the restart: 1000 becomes 750, and it is
    // still 750 at the end of the test.
    EXPECT_EQ(m_campaign->GetMoney(), 750) << "Regular keeps three quarters";
    EXPECT_EQ(m_context.m_missionEnd.m_state, GameContext::MissionEnd::kDone);
    Run(2.0f);
    EXPECT_EQ(GetPopupQueue().size(), 1u) << "shown once";
    EXPECT_EQ(m_restarts, 0) << "nothing restarts while the popup is open";

    // The restart delay starts with the closing of the popup: no restart after 0.25 s, one after
    // 0.35 s, and no second one a second later.
    GetPopupQueue().front()->Close();
    Run(0.25f);
    EXPECT_EQ(m_restarts, 0);
    Run(0.1f);
    EXPECT_EQ(m_restarts, 1);
    Run(1.0f);
    EXPECT_EQ(m_restarts, 1);
    EXPECT_EQ(m_campaign->GetMoney(), 750);
}

TEST_F(SimulatorMissionTest, EncounterRestartCostsMoneyOnlyInATarvoMissionThatCannotRestart)
{
    struct Case
    {
        const char* label;
        bool skipsTutorial;
        bool canRestart;
        // In the cases below, 1 is the mission type that can cost money. Only the second row loses
        // a quarter, 1000 to 750; skipping the tutorial or being able to restart each prevents it.
        int32_t missionType;
        int32_t money;
    };
    const Case cases[] = {
        {"skips the tutorial", true, false, 1, 1000},
        {"tarvo, no restart", false, false, 1, 750},
        {"tarvo, can restart", false, true, 1, 1000},
        {"other mission", false, false, 0, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Works on a copy, so the changed flags do not reach the definition in the shared table
        // that other tests read.
        auto encounter = std::make_shared<EncounterDefinition>(EncounterDefinition::GetTable().Get("encounter_first"));
        encounter->m_skipsTutorial = c.skipsTutorial;
        encounter->m_canRestart = c.canRestart;
        encounter->m_missionType = c.missionType;
        test::Encounter(m_world).m_encounter = encounter;
        m_campaign->SetMoney(1000);
        // All cases share one campaign, so the money, both tutorial flags and the restart count
        // are set back before each.
        m_campaign->SetTutorialSkipped(false);
        m_campaign->SetTutorialSkipNoted(false);
        m_restarts = 0;
        m_context.m_missionEnd = {GameContext::MissionEnd::kRestart, 2.0f, 2.0f, 0.0f, 0.0f};

        // Ends just past the two-second mark, where the money and the tutorial flags have changed
        // but the restart is still pending. Unlike a defeat, this ending queues no popup, so
        // nothing has to be closed first.
        Run(2.05f);
        EXPECT_EQ(m_campaign->GetMoney(), c.money);
        EXPECT_EQ(m_campaign->IsTutorialSkipped(), c.skipsTutorial);
        EXPECT_EQ(m_campaign->IsTutorialSkipNoted(), c.skipsTutorial);
        EXPECT_TRUE(GetPopupQueue().empty());
        EXPECT_EQ(m_restarts, 0);
        // Brings the total to 2.4 s, beyond the 2.3 s at which the restart is due.
        Run(0.35f);
        EXPECT_EQ(m_restarts, 1) << "0.3 s after the end";
    }
}

} // namespace
} // namespace zov
