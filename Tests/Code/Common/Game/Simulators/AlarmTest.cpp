/*
 * Drives the turn simulator's alarm script through small encounters, each built for one rule. A
 * test picks an encounter, which also resets the alarm, then runs the script directly, advances it
 * by player turns or ticks the sequence queue. Results are read from the alarm record in the
 * world, the number of spawned actors and the banners kept by the recording user interface. Timers
 * and reinforcements act on the alarm record at once, whereas raising the alarm and
 * self-destruction go through queued steps that need ticks to take effect.
 */
#include "TurnSimulator.h"

#include "Actor.h"
#include "ActorDefinition.h"
#include "DefinitionText.h"
#include "EncounterDefinition.h"
#include "EntitySimulator.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "GameObject.h"
#include "LocalizationHandler.h"
#include "PumpedWorkQueue.h"
#include "TempBundle.h"
#include "ThreadInfo.h"
#include "Random.h"
#include "RecordingUserInterface.h"
#include "RoomInfo.h"
#include "SequenceKinds.h"
#include "Simulator.h"
#include "TestMission.h"
#include "TileMap.h"
#include "WorldState.h"
#include "WorldRecordAccess.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zov {
namespace {

// Encounters of the alarm cases; each names its own steps and tiers. "al_grunt" costs
// 1 unit, "al_heavy" 5.
void LoadAlarmDefinitions()
{
    // The shared mission definitions come first; the alarm's own entries are then added once per
    // generation of the global tables, since each test's constructor calls this.
    test::LoadTestMissionDefinitions();
    static uint64_t loadedIn = test::kNotLoaded;
    if (!test::StillLoaded(loadedIn)) {
        test::LoadDefinitionText(ActorDefinition::GetTable(), "al_actors.xml", R"(<ActorDefinitions>
            <Actor><Name>al_grunt</Name><Faction>enemy</Faction><HitPoints>3</HitPoints><SpawnCost>1</SpawnCost>
                <CollisionBox>-20;-90;40;90</CollisionBox><ActionsPerTurn>1</ActionsPerTurn></Actor>
            <Actor><Name>al_heavy</Name><Faction>enemy</Faction><HitPoints>9</HitPoints><SpawnCost>5</SpawnCost>
                <CollisionBox>-20;-90;40;90</CollisionBox><ActionsPerTurn>1</ActionsPerTurn></Actor>
            <Actor><Name>al_turret</Name><Faction>enemy</Faction><HitPoints>5</HitPoints>
                <Interactable Function="turret"/><CollisionBox>-20;-90;40;90</CollisionBox></Actor>
        </ActorDefinitions>)");
        // Script steps are numbered from 0 in the order written, and the tests compare
        // m_alarmStage with those numbers. In al_script, tier 2 has no entries of its own, so it
        // can only spawn by taking over those of tier 1. In al_dear the single start unit is less
        // than the heavy's cost of 5.
        test::LoadDefinitionText(EncounterDefinition::GetTable(), "al_encounters.xml", R"(<Encounters>
            <Encounter><Name>al_script</Name>
                <Alarm><Timer Time="2"/><Reinforcements Tier="1"/><WaitForAlarm/><Reinforcements Tier="2"/><Stop/></Alarm>
                <Reinforcements>
                    <Tier Tier="1" StartUnits="2" RoundUnits="1"><Entry Name="al_grunt"/></Tier>
                    <Tier Tier="2" StartUnits="1" RoundUnits="1"/>
                </Reinforcements></Encounter>
            <Encounter><Name>al_undefined</Name>
                <Alarm><Reinforcements Tier="9"/><Stop/></Alarm>
                <Reinforcements><Tier Tier="1" StartUnits="2" RoundUnits="1"><Entry Name="al_grunt"/></Tier>
                </Reinforcements></Encounter>
            <Encounter><Name>al_manual</Name>
                <Alarm ManualSpawnTrigger="true"><Reinforcements Tier="1"/><Stop/></Alarm>
                <Reinforcements><Tier Tier="1" StartUnits="0" RoundUnits="1"><Entry Name="al_grunt"/></Tier>
                </Reinforcements></Encounter>
            <Encounter><Name>al_dear</Name>
                <Alarm><Reinforcements Tier="1"/><Stop/></Alarm>
                <Reinforcements><Tier Tier="1" StartUnits="1" RoundUnits="0"><Entry Name="al_heavy"/></Tier>
                </Reinforcements></Encounter>
            <Encounter><Name>al_display_0</Name><Alarm><Reinforcements Tier="1"/><Stop/></Alarm>
                <Reinforcements><Tier Tier="1" DisplayTier="0" StartUnits="0" RoundUnits="0"/></Reinforcements>
            </Encounter>
            <Encounter><Name>al_display_3</Name><Alarm><Reinforcements Tier="1"/><Stop/></Alarm>
                <Reinforcements><Tier Tier="1" DisplayTier="3" StartUnits="0" RoundUnits="0"/></Reinforcements>
            </Encounter>
            <Encounter><Name>al_display_6</Name><Alarm><Reinforcements Tier="1"/><Stop/></Alarm>
                <Reinforcements><Tier Tier="1" DisplayTier="6" StartUnits="0" RoundUnits="0"/></Reinforcements>
            </Encounter>
            <Encounter><Name>al_turrets</Name><Alarm><WakeTurrets/><Stop/></Alarm></Encounter>
            <Encounter><Name>al_destruct</Name><Alarm><SelfDestruct/><Stop/></Alarm></Encounter>
        </Encounters>)");
        loadedIn = test::DefinitionTablesGeneration();
    }
}

// TestMission in tactics on the boarded 12 x 6 ship, which has one room with one spawn
// point on its lower floor; the queue starts empty.
class AlarmTest : public ::testing::Test
{
protected:
    // Runs once for the whole suite and loads a one-line language file, so banner texts can be
    // checked with their number filled in. The bundle is static because it must outlive this
    // function.
    static void SetUpTestSuite()
    {
        InitThreadInfo();
        static test::TempBundle bundle("AlarmTest");
        bundle.Write("Language/english.csv", "banner_threat_change\tThreat %1%\n");
        bundle.Mount();
        LocalizationHandler::CreateInstance();
        // Loading the language leaves work on this local queue, so it is pumped before the queue
        // goes out of scope.
        PumpedWorkQueue queue;
        ASSERT_TRUE(LocalizationHandler::GetInstance()->LoadLanguage("english", {}, queue));
        queue.Pump();
    }
    static void TearDownTestSuite() { LocalizationHandler::DestroyInstance(); }

    AlarmTest()
    {
        LoadAlarmDefinitions();
        m_mission.Campaign().SetDifficultyName("Regular");
        CreateGlobalRandom(3);
        m_simulator.Init();
        m_mission.Populate(Entities());
        m_mission.Context().SetState(GameState::Tactics);
        // Drops whatever setup has queued, because tests count the steps in the queue and play it
        // until it is empty.
        m_world.m_sequenceQueue.m_sequences.clear();

        TileMap& ship = *m_mission.Base().ship;
        test::Encounter(m_world).m_encounterShipId = ship.m_id;
        // The column is multiplied by 120 and moved by 60, which places the point in the middle of
        // its tile.
        GameObject* point = Entities().SpawnGameObject(
            fpVector2(test::TestWorld::ShipTile({8, 4}).x * 120.0f + 60.0f, 5 * 60.0f), "spawn_point", false);
        // The room keeps the id of the spawn point, not a pointer to it.
        ship.m_rooms.emplace_back().m_lists[1].push_back(point->m_id);
    }

    ~AlarmTest() override { DestroyGlobalRandom(); }

    // Swaps the encounter and then resets the alarm, so stage and countdown do not carry over from
    // the previous script. This lets a test run several encounters on one mission.
    void UseEncounter(const char* name)
    {
        test::Encounter(m_world).m_encounter = EncounterDefinition::GetTable().FindShared(name);
        m_simulator.GetTurnSimulator().ResetAlarm();
    }

    EntitySimulator& Entities() { return m_simulator.GetEntitySimulator(); }
    TurnSimulator& Turns() { return m_simulator.GetTurnSimulator(); }

    int CountActors(const char* definition) const
    {
        int count = 0;
        for (const auto& [id, entity] : m_world.GetRegistry().GetActorView()) {
            // The comparison yields a bool, which adds 1 for a match and 0 otherwise.
            count += static_cast<const Actor*>(entity)->GetActorDefinition().GetName() == InternString(definition);
        }
        return count;
    }

    // Names come back in the order the banners were shown, and a banner shown twice is listed
    // twice.
    std::vector<std::string> BannerNames() const
    {
        std::vector<std::string> names;
        for (const auto& banner : m_ui.m_banners) {
            names.push_back(banner.m_name);
        }
        return names;
    }

    // Plays the head of the queue for one tick of dt seconds and drops what finished.
    void Tick(float dt)
    {
        FrameTime time;
        time.m_step = dt;
        Turns().Update(time);
        // Update leaves finished steps in the queue, so they are removed here; without this the
        // queue would never become empty and the loops in the tests would run to their limit.
        std::erase_if(m_world.m_sequenceQueue.m_sequences, [](const SequencePtr& step) { return step->m_finished; });
    }

    // The world reference and the simulator are both initialised from the mission, so it has to
    // stay the first member.
    test::TestMission m_mission;
    WorldState& m_world = m_mission.World();
    test::RecordingUserInterface m_ui;
    Simulator m_simulator{m_mission.World(), m_ui};
};

TEST_F(AlarmTest, TimerCountsOnlyOnceTheAlarmIsRaisedThenBothTiersSpawnInOneCall)
{
    UseEncounter("al_script");
    Turns().RunAlarmScript();
    // The script halts on its first step, the timer, which has loaded its 2 rounds.
    EXPECT_EQ(test::Alarm(m_world).m_alarmStage, 0);
    EXPECT_EQ(test::Alarm(m_world).m_alarmCountdown, 2);

    // Player turns without the alarm leave the timer where it is.
    Turns().AdvanceAlarmRound();
    Turns().AdvanceAlarmRound();
    EXPECT_EQ(test::Alarm(m_world).m_alarmCountdown, 2);
    EXPECT_EQ(CountActors("al_grunt"), 0);

    test::Alarm(m_world).m_alarmRaised = true;
    Turns().AdvanceAlarmRound();
    EXPECT_EQ(test::Alarm(m_world).m_alarmCountdown, 1);
    EXPECT_EQ(CountActors("al_grunt"), 0);
    // The countdown runs out and the script continues within this one call: tier 1, then
    // WaitForAlarm, which passes at once because the alarm is already raised, then tier 2, and
    // finally Stop at stage 4.
    Turns().AdvanceAlarmRound();

    // Tier 1's two start units, then tier 2 (its entries copied) with one more.
    EXPECT_EQ(test::Alarm(m_world).m_alarmCountdown, -1);
    EXPECT_EQ(test::Alarm(m_world).m_threatLevel, 2);
    EXPECT_EQ(test::Alarm(m_world).m_alarmStage, 4);
    // Grunts cost 1 unit each, so tier 1 buys two and tier 2 one more.
    EXPECT_EQ(CountActors("al_grunt"), 3);
    EXPECT_EQ(BannerNames(), (std::vector<std::string>{"banner_threat_level_1", "banner_threat_level_2"}));
    EXPECT_EQ(m_ui.m_banners.back().m_body, "Threat 2");
    EXPECT_GE(test::Alarm(m_world).m_roundsToReinforcement, 1);

    // Stop holds the script.
    Turns().RunAlarmScript();
    EXPECT_EQ(test::Alarm(m_world).m_alarmStage, 4);
    EXPECT_EQ(CountActors("al_grunt"), 3);
}

TEST_F(AlarmTest, UndefinedTierZeroesTheValuesAndNeverSpawns)
{
    UseEncounter("al_undefined");
    // Nonzero values are planted first, so the zeros below prove that the undefined tier
    // overwrites them and does not just leave them alone.
    test::Alarm(m_world).m_threat = 4.0f;
    test::Alarm(m_world).m_threatLevel = 1;
    Turns().RunAlarmScript();
    EXPECT_EQ(test::Alarm(m_world).m_threatLevel, 0);
    EXPECT_EQ(test::Alarm(m_world).m_threat, 0.0f);
    // Further turns must add nothing either, as an undefined tier has no units per round.
    for (int turn = 0; turn < 3; ++turn) {
        Turns().AdvanceAlarmRound();
    }
    EXPECT_EQ(test::Alarm(m_world).m_threat, 0.0f);
    EXPECT_EQ(CountActors("al_grunt"), 0);
}

TEST_F(AlarmTest, ManualTriggerSpawnsOnlyWhenForcedWhileTheClockStillMoves)
{
    UseEncounter("al_manual");
    Turns().RunAlarmScript();
    Turns().AdvanceAlarmRound();
    Turns().AdvanceAlarmRound();
    // With no spawn to restart it, the clock keeps counting below zero. The threat meanwhile grows
    // by one unit a round, from 0 to 2.
    EXPECT_EQ(test::Alarm(m_world).m_roundsToReinforcement, -2);
    EXPECT_FLOAT_EQ(test::Alarm(m_world).m_threat, 2.0f);
    EXPECT_EQ(CountActors("al_grunt"), 0);

    // A forced call gets past the manual trigger. The 2 saved units buy two grunts at 1 each,
    // which leaves a threat of 0.
    Turns().SpawnReinforcements(true, true);
    EXPECT_EQ(CountActors("al_grunt"), 2);
    EXPECT_FLOAT_EQ(test::Alarm(m_world).m_threat, 0.0f);
}

TEST_F(AlarmTest, SpawnThatPlacesNothingIsTriedAgainAfterTheNextPlayerTurn)
{
    // One unit buys no heavy.
    UseEncounter("al_dear");
    Turns().RunAlarmScript();
    EXPECT_EQ(CountActors("al_heavy"), 0);
    // The retry is due in one round, and the unit that could not pay for a heavy is kept, not
    // spent.
    EXPECT_EQ(test::Alarm(m_world).m_roundsToReinforcement, 1);
    EXPECT_FLOAT_EQ(test::Alarm(m_world).m_threat, 1.0f);
}

TEST_F(AlarmTest, DisplayTierIsClampedToTheFiveThreatBanners)
{
    const struct
    {
        const char* encounter;
        const char* banner;
    } cases[] = {
        {"al_display_0", "banner_threat_level_1"},
        {"al_display_3", "banner_threat_level_3"},
        {"al_display_6", "banner_threat_level_5"},
    };
    for (const auto& c : cases) {
        // The recorder keeps adding banners, so those of the previous case are removed before
        // comparing.
        m_ui.m_banners.clear();
        UseEncounter(c.encounter);
        Turns().RunAlarmScript();
        EXPECT_EQ(BannerNames(), std::vector<std::string>{c.banner}) << c.encounter;
    }
}

TEST_F(AlarmTest, SelfDestructTurnsOnlyAnOpenEndingIntoDefeat)
{
    const struct
    {
        int32_t before;
        int32_t after;
    } cases[] = {
        {GameContext::MissionEnd::kNone, GameContext::MissionEnd::kDefeat},
        {GameContext::MissionEnd::kRestart, GameContext::MissionEnd::kRestart},
    };
    for (const auto& c : cases) {
        UseEncounter("al_destruct");
        // A reference into the context, so the later reads see what the step writes while it
        // plays.
        GameContext::MissionEnd& end = m_mission.Context().m_missionEnd;
        end = GameContext::MissionEnd{};
        end.m_state = c.before;
        m_ui.m_banners.clear();
        Tick(0.5f); // queues the step (the script runs first) and plays its start
        EXPECT_EQ(BannerNames(), std::vector<std::string>{"banner_self_destruct"});
        // Starting the step shows the banner but must not decide the mission yet; the ending is
        // written later, as the step plays on.
        EXPECT_EQ(end.m_state, c.before);
        // At most 8 ticks of half a second, so a step that never finishes fails the check below
        // instead of hanging the test.
        for (int i = 0; i < 8 && !m_world.m_sequenceQueue.m_sequences.empty(); ++i) {
            Tick(0.5f);
        }
        EXPECT_TRUE(m_world.m_sequenceQueue.m_sequences.empty());
        EXPECT_EQ(end.m_state, c.after) << c.before;
        // The camera shakes in both cases, even when the ending was already decided and stays as
        // it was.
        EXPECT_FLOAT_EQ(m_world.m_tacticsCamera.m_shake.GetAmplitude(), 40.0f);
    }
}

TEST_F(AlarmTest, AlarmStepsQueuedBeforeTheFirstPlaysBothShowTheBanner)
{
    UseEncounter("al_destruct");
    // Step 0 of this encounter is the self-destruction; starting at step 1 keeps the ticks below
    // from queueing it among the alarm steps.
    test::Alarm(m_world).m_alarmStage = 1; // held at Stop
    Turns().TriggerAlarm();
    // The alarm counts as raised only once a queued step plays, so this second call still finds it
    // not raised and queues another step.
    Turns().TriggerAlarm();
    ASSERT_EQ(m_world.m_sequenceQueue.m_sequences.size(), 2u);
    for (int i = 0; i < 10 && !m_world.m_sequenceQueue.m_sequences.empty(); ++i) {
        Tick(1.0f);
    }
    EXPECT_TRUE(test::Alarm(m_world).m_alarmRaised);
    EXPECT_EQ(BannerNames(), (std::vector<std::string>{"banner_alarm_activated", "banner_alarm_activated"}));

    // Once raised, nothing more is queued.
    Turns().TriggerAlarm();
    EXPECT_TRUE(m_world.m_sequenceQueue.m_sequences.empty());
}

TEST_F(AlarmTest, WakingTheTurretsLetsDormantOnesBeAlertedButLeavesActivatedOnesAlone)
{
    Actor& dormant = m_mission.SpawnActor(Entities(), "al_turret", {7, 4}, false);
    Actor& activated = m_mission.SpawnActor(Entities(), "al_turret", {9, 4}, false);
    dormant.m_blockAlert = true;
    activated.m_blockAlert = true;
    // The two turrets differ only in this flag, so it alone decides which one is changed.
    activated.m_activation.active = true;
    test::Alarm(m_world).m_turretState = TurretState::Armed;
    UseEncounter("al_turrets");
    Turns().RunAlarmScript();

    EXPECT_EQ(test::Alarm(m_world).m_turretState, TurretState::Active);
    EXPECT_EQ(BannerNames(), std::vector<std::string>{"banner_turrets_activated"});
    EXPECT_FALSE(dormant.m_blockAlert);
    // The woken turret can now be alerted but is marked with this property. The activated one
    // keeps its block and reads the default of 0.
    EXPECT_EQ(dormant.m_properties.GetInt("DoNotActivateOnAlert", 0), 1);
    EXPECT_TRUE(activated.m_blockAlert);
    EXPECT_EQ(activated.m_properties.GetInt("DoNotActivateOnAlert", 0), 0);
}

TEST_F(AlarmTest, LabelJumpMovesTheScriptAndAnUnknownLabelChangesNothing)
{
    test::LoadDefinitionText(EncounterDefinition::GetTable(), "al_labels.xml", R"(<Encounters>
        <Encounter><Name>al_labels</Name>
            <Alarm><Timer Time="3"/><Stop Label="held"/><SelfDestruct Label="boom"/><Stop/></Alarm></Encounter>
        </Encounters>)");
    UseEncounter("al_labels");
    // The script waits at the timer, stage 0 with 3 rounds left, which gives the unknown label
    // below something it could wrongly disturb.
    Turns().RunAlarmScript();
    Turns().GotoAlarmLabel("nowhere");
    EXPECT_EQ(test::Alarm(m_world).m_alarmStage, 0);
    EXPECT_EQ(test::Alarm(m_world).m_alarmCountdown, 3);
    // Counting from 0, "boom" is on step 2. The jump also discards the running timer, so the
    // countdown goes from 3 to -1; otherwise a timer from an abandoned step could still expire.
    Turns().GotoAlarmLabel("boom");
    EXPECT_EQ(test::Alarm(m_world).m_alarmStage, 2);
    EXPECT_EQ(test::Alarm(m_world).m_alarmCountdown, -1);
}

} // namespace
} // namespace zov
