#include "MissionCompleteSimulator.h"

#include "Actor.h"
#include "ActorDefinition.h"
#include "CrewRoster.h"
#include "DefinitionText.h"
#include "DifficultyDefinition.h"
#include "EncounterDefinition.h"
#include "ExperienceDefinition.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "HatDefinition.h"
#include "MissionKeywords.h"
#include "MissionObjectiveDefinition.h"
#include "Persistent.h"
#include "PersonaDefinition.h"
#include "PopupQueue.h"
#include "Random.h"
#include "RecordingUserInterface.h"
#include "SequenceKinds.h"
#include "Simulator.h"
#include "TestMission.h"
#include "WorldState.h"
#include "WorldRecordAccess.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace zov {
namespace {

// Two crew characters with an "upgrades" track, a hat, two objectives worth 3 and 2
// reputation and a difficulty paying half as much again.
void LoadMissionCompleteTestDefinitions()
{
    test::LoadTestMissionDefinitions();
    static uint64_t loadedIn = test::kNotLoaded;
    if (!test::StillLoaded(loadedIn)) {
        test::LoadDefinitionText(ActorDefinition::GetTable(), "mct_actors.xml", R"(<ActorDefinitions>
            <Actor><Name>mct_pilot</Name><Faction>rangers</Faction><HitPoints>5</HitPoints>
                <CollisionBox>-20;-90;40;90</CollisionBox></Actor>
            <Actor><Name>mct_gunner</Name><Faction>rangers</Faction><HitPoints>5</HitPoints>
                <CollisionBox>-20;-90;40;90</CollisionBox><ExpMultiplier>2</ExpMultiplier></Actor>
        </ActorDefinitions>)");
        if (ExperienceDefinition::GetTable().Find("upgrades") == nullptr) {
            test::LoadDefinitionText(ExperienceDefinition::GetTable(), "mct_experience.xml", R"(<Root>
                <Experience><Name>upgrades</Name><Amounts>0;5000;90000</Amounts></Experience></Root>)");
        }
        test::LoadDefinitionText(PersonaDefinition::GetTable(), "mct_personas.xml", R"(<Root>
            <Persona><Name>mct_pilot</Name><LevelCategories><Levels Type="upgrades"><Level/><Level/></Levels>
                </LevelCategories></Persona>
            <Persona><Name>mct_gunner</Name><LevelCategories><Levels Type="upgrades"><Level/><Level/></Levels>
                </LevelCategories></Persona>
        </Root>)");
        test::LoadDefinitionText(HatDefinition::GetTable(), "mct_hats.xml",
                                 R"(<Root><Hat><Name>mct_hat</Name></Hat></Root>)");
        test::LoadDefinitionText(MissionObjectiveDefinition::GetTable(), "mct_objectives.xml", R"(<Objectives>
            <Objective><Name>mct_done</Name><Type>evacuate</Type><Reputation>3</Reputation></Objective>
            <Objective><Name>mct_open</Name><Type>evacuate</Type><Reputation>2</Reputation></Objective>
        </Objectives>)");
        test::LoadDefinitionText(DifficultyDefinition::GetTable(), "mct_difficulties.xml",
                                 R"(<Difficulties><Difficulty><Name>mct_hard</Name>
            <ExperienceMultiplier>1.5</ExperienceMultiplier></Difficulty></Difficulties>)");
        loadedIn = test::DefinitionTablesGeneration();
    }
}

// A finished "tarvo" encounter of TestMission's world, with the two crew characters on
// board and listed for the mission.
class MissionCompleteSimulatorTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { LoadMissionCompleteTestDefinitions(); }

    MissionCompleteSimulatorTest()
    {
        CreateGlobalRandom(7);
        RegisterSequenceKinds();
        GetPopupQueue().clear();
        Campaign().SetDifficultyName("mct_hard");
        Campaign().GetCrewRoster().Fill();
        m_simulator.Init();
        m_mission.Populate(m_simulator.GetEntitySimulator());
        m_pilot = &m_mission.SpawnActor(m_simulator.GetEntitySimulator(), "mct_pilot", {1, 4}, false);
        m_gunner = &m_mission.SpawnActor(m_simulator.GetEntitySimulator(), "mct_gunner", {3, 4}, false);
        test::Roster(World()).m_crew = {m_pilot->m_id, m_gunner->m_id};
        Campaign().GetMissionCrew() = {"mct_pilot", "mct_gunner"};

        auto encounter = std::make_shared<EncounterDefinition>(EncounterDefinition::GetTable().Get("encounter_first"));
        encounter->m_missionType = MissionType_Tarvo;
        encounter->m_sharedLocationName = InternString("mct_location");
        encounter->m_achievementUnlocked = mapped_const_string_ref();
        encounter->m_expRewardBase = 100;
        encounter->m_expRewardLoot = 10;
        encounter->m_masterLoot.clear();
        m_encounter = encounter;
        test::Encounter(World()).m_encounter = m_encounter;
        test::Encounter(World()).m_objectives = {Objective("mct_done", ObjectiveState::kCompleted),
                                                 Objective("mct_open", 1)};
        m_scoreTag = m_mission.Context().ScoreChanged.Connect([this](bool) { ++m_scoreEvents; });
    }
    ~MissionCompleteSimulatorTest() override { GetPopupQueue().clear(); }

    static ObjectiveState Objective(const char* name, int32_t state)
    {
        ObjectiveState objective;
        objective.m_name = InternString(name);
        objective.m_state = state;
        return objective;
    }

    WorldState& World() { return m_mission.World(); }
    Persistent& Campaign() { return m_mission.Campaign(); }
    MissionCompleteSimulator& Completion() { return m_simulator.GetMissionCompleteSimulator(); }
    LocationState& Location() { return Campaign().GetLocationState("mct_location"); }
    int32_t Experience(const char* persona)
    {
        const auto& values = Campaign().GetCrewRoster().Find(persona)->GetExperience();
        const auto found = values.find("upgrades");
        return found == values.end() ? 0 : found->second;
    }
    void Tick() { m_simulator.GetMissionCompleteSimulator().Update(FrameTime{}); }

    test::TestMission m_mission;
    test::RecordingUserInterface m_ui;
    Simulator m_simulator{m_mission.World(), m_ui};
    std::shared_ptr<const EncounterDefinition> m_encounter;
    Actor* m_pilot = nullptr;
    Actor* m_gunner = nullptr;
    ConnectionTagPtr m_scoreTag;
    int m_scoreEvents = 0;
};

TEST_F(MissionCompleteSimulatorTest, CompletedMissionRunsBannerLootSummaryAndExperienceInTurn)
{
    Location().m_attainableReputation = 6;
    Completion().OnEncounterEnd(false);
    ASSERT_TRUE(World().m_missionFlags[MissionFlag_Complete]);
    ASSERT_TRUE(m_ui.IsBannerQueued("banner_mission_complete"));
    EXPECT_EQ(test::Encounter(World()).m_encounter, m_encounter) << "kept until the banner has gone";

    Tick();
    EXPECT_TRUE(m_ui.m_summaries.empty()) << "the rewards wait for the banner";
    m_ui.ClearBanners();
    // Nothing was collected: the reward roll closes at once and the summary follows.
    Tick();
    EXPECT_EQ(test::Encounter(World()).m_encounter, nullptr);
    Tick();
    ASSERT_EQ(m_ui.m_summaries.size(), 1u);
    const test::RecordingUserInterface::Summary& summary = m_ui.m_summaries[0];
    EXPECT_EQ(summary.m_earned, 3);
    EXPECT_EQ(summary.m_total, 5);
    EXPECT_EQ(summary.m_missionCrewSize, 2);
    EXPECT_EQ(Location().m_bestReputation, 3);
    EXPECT_EQ(m_scoreEvents, 1);
    EXPECT_TRUE(m_ui.m_experienceScreens.empty()) << "the summary comes first";

    ASSERT_TRUE(test::RecordingUserInterface::Answer(m_ui.m_summaryClosed));
    ASSERT_EQ(m_ui.m_experienceScreens.size(), 1u);
    EXPECT_FALSE(Location().m_conversationsSeen) << "completed only when the experience screen closes";
    ASSERT_TRUE(test::RecordingUserInterface::Answer(m_ui.m_experienceClosed));
    EXPECT_TRUE(Location().m_conversationsSeen);
    EXPECT_FALSE(World().m_missionFlags[MissionFlag_Complete]);
    EXPECT_TRUE(test::Encounter(World()).m_objectives.empty());
}

TEST_F(MissionCompleteSimulatorTest, OtherEndingsShowNothing)
{
    struct Case
    {
        const char* label;
        int32_t missionType;
        bool removeShip;
        bool completed;
    };
    const Case cases[] = {
        {"tarvo ended for a switch", MissionType_Tarvo, true, false},
        {"bar ended normally", MissionType_Bar, false, true},
        {"none ended normally", MissionType_None, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto encounter = std::make_shared<EncounterDefinition>(*m_encounter);
        encounter->m_missionType = c.missionType;
        test::Encounter(World()).m_encounter = encounter;
        test::Encounter(World()).m_objectives = {Objective("mct_done", ObjectiveState::kCompleted)};
        Location().m_conversationsSeen = false;

        Completion().OnEncounterEnd(c.removeShip);
        Tick();
        EXPECT_EQ(test::Encounter(World()).m_encounter, nullptr);
        EXPECT_FALSE(World().m_missionFlags[MissionFlag_Complete]);
        EXPECT_TRUE(m_ui.m_banners.empty());
        EXPECT_EQ(m_ui.m_lootMenuShown, 0);
        EXPECT_TRUE(m_ui.m_experienceScreens.empty());
        EXPECT_EQ(Location().m_conversationsSeen, c.completed);
        EXPECT_EQ(test::Encounter(World()).m_objectives.empty(), c.completed) << "a switch leaves the objectives alone";
    }
}

TEST_F(MissionCompleteSimulatorTest, OnlyABetterScoreIsStored)
{
    struct Case
    {
        const char* label;
        int32_t storedBest;
        int32_t masterLootGained;
        int32_t casualties;
        int32_t bestAfter;
        int32_t totalGrowth;
        int scoreEvents;
    };
    // The run earns 3 reputation from the completed objective.
    const Case cases[] = {
        {"equal to the stored best", 4, 1, 0, 4, 0, 0},
        {"higher adds only the difference", 2, 2, 0, 5, 3, 1},
        {"negative against a best of 0", 0, 0, 5, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Location().m_bestReputation = c.storedBest;
        Location().m_attainableReputation = 0;
        test::Roster(World()).m_casualties = c.casualties;
        m_scoreEvents = 0;
        const int32_t totalBefore = Campaign().GetReputationTotal();

        Completion().OnLootScreenClosed(m_encounter, c.masterLootGained);
        EXPECT_EQ(Location().m_bestReputation, c.bestAfter);
        EXPECT_EQ(Campaign().GetReputationTotal() - totalBefore, c.totalGrowth);
        EXPECT_EQ(m_scoreEvents, c.scoreEvents);
        EXPECT_TRUE(m_ui.m_summaries.empty()) << "no maximum score: straight to the experience screen";
    }
}

TEST_F(MissionCompleteSimulatorTest, ExperienceSkipsHatsAndLostCrew)
{
    // Two pieces of loot and a hat: 100 + 2 * 10 = 120, bonus 60 at 1.5; 180 shared by the
    // two listed for the mission, the gunner's multiplier doubling its 90.
    test::Loot(World()).m_collectedLoot = {{"mct_hat", -1}, {"mct_crate", 0}, {"mct_box", -1}};
    Completion().ShowExperience(m_encounter);
    ASSERT_EQ(m_ui.m_experienceScreens.size(), 1u);
    EXPECT_EQ(m_ui.m_experienceScreens[0].m_lootCount, 2);
    EXPECT_EQ(m_ui.m_experienceScreens[0].m_bonus, 60);
    EXPECT_EQ(Experience("mct_pilot"), 90);
    EXPECT_EQ(Experience("mct_gunner"), 180);

    // The gunner is lost: the pilot still gets a half share, the gunner nothing.
    test::Roster(World()).m_lostCrew.insert("mct_gunner");
    Completion().ShowExperience(m_encounter);
    EXPECT_EQ(Experience("mct_pilot"), 180);
    EXPECT_EQ(Experience("mct_gunner"), 180);
}

TEST_F(MissionCompleteSimulatorTest, EmptyMissionCrewPaysNoShare)
{
    // The share divides by the mission crew: with nobody listed it would divide by zero.
    Campaign().GetMissionCrew().clear();
    Completion().ShowExperience(m_encounter);
    EXPECT_EQ(m_ui.m_experienceScreens.size(), 1u) << "the screen still shows";
    EXPECT_EQ(Experience("mct_pilot"), 0);
    EXPECT_EQ(Experience("mct_gunner"), 0);
}

} // namespace
} // namespace zov
