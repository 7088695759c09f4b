#include "MissionSummaryMenu.h"

#include "Actor.h"
#include "ActorDefinition.h"
#include "CrewMember.h"
#include "CrewRoster.h"
#include "EncounterDefinition.h"
#include "EntityRegistry.h"
#include "ExperienceMenu.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "GameMenuRenderTest.h"
#include "GameUIComponents.h"
#include "GameWidgets.h"
#include "LocationState.h"
#include "Persistent.h"
#include "ScreenLayout.h"
#include "TestWorld.h"
#include "UserInput.h"
#include "WorldRecordAccess.h"
#include "WorldState.h"

#include <gtest/gtest.h>

#include <memory>

namespace zov {
namespace {

// Half the 1920 x 1080 screen per axis.
constexpr int kSummaryRenderWidth = 960;
constexpr int kSummaryRenderHeight = 540;
constexpr int kSummaryRenderTolerance = 8;

// The sample game data with its fonts and texts, so the summary draws as in the game.
class MissionSummaryRenderTest : public test::GameMenuRenderTest
{
protected:
    void SetUp() override
    {
        test::LoadTestWorldDefinitions();
        if (!SetUpMenus("MissionSummaryRenderTest", iVector2(1920, 1080),
                        iVector2(kSummaryRenderWidth, kSummaryRenderHeight), "menu_ok", "menu_cancel")) {
            return;
        }
        RegisterGameWidgets();
        m_context = std::make_unique<GameContext>(std::make_shared<Persistent>());
        m_world = std::make_unique<WorldState>(m_context.get());
        m_game = std::make_unique<GameUIComponents>(*m_components, m_world.get(), nullptr, nullptr);
        ShowWholeScreen(iVector2(kSummaryRenderWidth, kSummaryRenderHeight));
    }

    void TearDown() override
    {
        m_game.reset();
        m_world.reset();
        m_context.reset();
        GameMenuRenderTest::TearDown();
    }

    void ExpectLooksKept(Menu& menu, const char* name)
    {
        EXPECT_TRUE(MatchesKept(Draw(menu, 0, 0, kSummaryRenderWidth, kSummaryRenderHeight), "Hud", name,
                                kSummaryRenderTolerance));
    }

    std::unique_ptr<GameContext> m_context;
    std::unique_ptr<WorldState> m_world;
    std::unique_ptr<GameUIComponents> m_game;
};

// A replay of the first mission: 2 of 3 objective stars, 1 of 2 chests, 1 casualty,
// one star better than before, waiting for "continue".
TEST_F(MissionSummaryRenderTest, ACountedSummaryMatchesTheKeptImage)
{
    Persistent& campaign = m_context->GetCampaign();
    campaign.SetCurrentTerritory("sector_one");
    LocationState& location = campaign.GetLocationState("encounter_first");
    location.m_attainableReputation = 4;
    location.m_conversationsSeen = true;
    location.SetValue(1, campaign);
    const EncounterDefinition* encounter = EncounterDefinition::GetTable().Find("encounter_first");
    MissionSummaryMenu menu(m_game.get(), location, encounter, 1, 2, 3, 2, 1, 1);
    location.SetValue(2, campaign);
    UserInput skip;
    skip.Press("skip", true);
    menu.HandleInput(skip);
    for (int i = 0; i < 60; ++i) {
        menu.Update(FrameTime{1.0f / 30.0f, i / 30.0, false});
    }
    ASSERT_EQ(menu.GetPhase(), 3);

    ExpectLooksKept(menu, "mission_summary");
}

// The sample crew's count stopped midway: the captain aboard with his bar filling, the
// robot lost in the mission with the dead frame, over the revealed reward lines.
TEST_F(MissionSummaryRenderTest, AnExperienceCountMatchesTheKeptImage)
{
    Persistent& campaign = m_context->GetCampaign();
    campaign.GetCrewRoster().Find("marlow")->SetUpgradeValue("upgrades", 100);
    campaign.GetCrewRoster().Find("crew_robot")->SetUpgradeValue("upgrades", 100);
    campaign.GetMissionCrew() = {"marlow", "crew_robot"};
    Actor captain(ActorDefinition::GetTable().FindShared("marlow"));
    captain.m_id = 900;
    m_world->GetRegistry().Insert(captain);
    test::Roster(*m_world).m_crew = {captain.m_id};
    {
        ExperienceMenu menu(m_game.get(), m_world.get(), 300, 20, 0);
        campaign.GetCrewRoster().Find("marlow")->SetUpgradeValue("upgrades", 260);
        // The lines, then a moment of counting.
        for (int i = 0; i < 100; ++i) {
            menu.Update(FrameTime{1.0f / 30.0f, i / 30.0, false});
        }
        ASSERT_EQ(menu.GetState(), 1);
        ExpectLooksKept(menu, "experience_menu");
    }
    m_world->GetRegistry().Erase(captain);
}

} // namespace
} // namespace zov
