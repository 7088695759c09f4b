/*
 * Draws the mission summary and the experience count offscreen and compares each with a stored
 * image. The fixture builds the chain the menus need, from assets, texts and fonts to campaign,
 * world and components, and takes it down in reverse. Each test prepares the campaign, advances
 * the menu by fixed frame steps and checks that it reached the expected phase or state. Only then
 * is the picture compared, so a change in timing shows up as such and not as an image difference.
 */
#include "MissionSummaryMenu.h"

#include "Actor.h"
#include "ActorDefinition.h"
#include "CrewMember.h"
#include "CrewRoster.h"
#include "DefinitionLoader.h"
#include "EncounterDefinition.h"
#include "EntityRegistry.h"
#include "ExperienceMenu.h"
#include "FontSet.h"
#include "FontSetDefinition.h"
#include "FrameTime.h"
#include "GLTestImage.h"
#include "GameContext.h"
#include "GameMenuBundle.h"
#include "GameUIComponents.h"
#include "GameWidgets.h"
#include "LocalizationHandler.h"
#include "LocationState.h"
#include "Persistent.h"
#include "PumpedWorkQueue.h"
#include "QuadTargetTest.h"
#include "RenderContext.h"
#include "ScreenLayout.h"
#include "TestEnvironment.h"
#include "TestWorld.h"
#include "TextLayoutState.h"
#include "ThreadInfo.h"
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
class MissionSummaryRenderTest : public test::QuadTargetTest
{
protected:
    // Calls GLTest::SetUp rather than that of the direct base, because the target is opened below
    // with this test's own size.
    void SetUp() override
    {
        GLTest::SetUp();
        // A skip or fatal failure in the base only ends the base's function, so it has to be
        // checked here before going on.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        MarkMainThread();
        InitThreadInfo();
        test::LoadTestWorldDefinitions();
        m_bundle = std::make_unique<test::GameMenuBundle>("MissionSummaryRenderTest", 1920, 1080);
        RegisterGameWidgets();
        // Cleared first, so that the font sets in the table come from this one file.
        FontSetDefinition::GetTable().Clear();
        LoadDefinitionFile(FontSetDefinition::GetTable(), "Definitions/fontsets.xml");
        // The localization is a single global instance; the pointer is kept so that TearDown knows
        // whether there is one to destroy.
        m_localization = &LocalizationHandler::CreateInstance();
        EXPECT_TRUE(m_localization->LoadLanguage("english", {}, m_queue));
        m_fontSet = std::make_unique<FontSet>(m_bundle->Assets());
        m_fontSet->Reload(false, {});
        SetFontsLoading(false);
        // No input handler and an empty sound player: the menus are only drawn and stepped here.
        m_engine = std::make_unique<MenuComponents>(&m_bundle->Assets(), nullptr, std::weak_ptr<ISoundPlayer>(),
                                                    m_fontSet.get(), "menu_ok", "menu_cancel");
        m_context = std::make_unique<GameContext>(std::make_shared<Persistent>());
        m_world = std::make_unique<WorldState>(m_context.get());
        m_components = std::make_unique<GameUIComponents>(*m_engine, m_world.get(), nullptr, nullptr);
        // The menus lay themselves out in 1920 x 1080 units on a 960 x 540 target, so one unit is
        // half a pixel on both axes.
        ScreenLayout& layout = GetMutableScreenLayout(0);
        layout.SetTarget(iVector2(kSummaryRenderWidth, kSummaryRenderHeight),
                         iRect{0, 0, kSummaryRenderWidth, kSummaryRenderHeight});
        layout.SetVirtualSize(fpVector2(1920.0f, 1080.0f), 4, 1.0f);
        OpenQuadTarget(kSummaryRenderWidth, kSummaryRenderHeight);
        ShowOnTarget(fpVector2(1920.0f, 1080.0f));
    }

    // Also runs when SetUp returned early, so everything may still be null: resetting an empty
    // pointer does nothing, and the localization is checked. The order is the reverse of
    // construction because the later objects hold pointers to the earlier ones; the bundle goes
    // last since the fonts and components use its assets.
    void TearDown() override
    {
        m_components.reset();
        m_world.reset();
        m_context.reset();
        m_engine.reset();
        m_fontSet.reset();
        if (m_localization != nullptr) {
            LocalizationHandler::DestroyInstance();
        }
        // The table is global, so these font sets would otherwise stay for the tests that follow.
        FontSetDefinition::GetTable().Clear();
        m_bundle.reset();
        QuadTargetTest::TearDown();
    }

    // Renders the menu once on a cleared target and compares the result with
    // Tests/Fixtures/Hud/<name>.tga. The menu must already be in the state to be shown, as no time
    // passes here.
    void ExpectLooksKept(Menu& menu, const char* name)
    {
        RenderTarget::Clear(true, 0, false, 0, 1.0f);
        RenderContext context;
        context.quads = m_batch.get();
        m_batch->Begin(kBlendAlpha, nullptr, Matrix4::Identity());
        menu.Render(context);
        // The quads are collected in the batch, so they must be flushed before the framebuffer is
        // read.
        m_batch->Flush();
        const test::GLTestImage actual = test::ReadFramebuffer(0, 0, kSummaryRenderWidth, kSummaryRenderHeight);
        const std::filesystem::path golden =
            test::SourceDir() / "Tests" / "Fixtures" / "Hud" / (std::string(name) + ".tga");
        EXPECT_TRUE(test::MatchesGoldenImage(name, actual, golden, kSummaryRenderTolerance));
    }

    std::unique_ptr<test::GameMenuBundle> m_bundle;
    PumpedWorkQueue m_queue;
    LocalizationHandler* m_localization = nullptr;
    std::unique_ptr<FontSet> m_fontSet;
    std::unique_ptr<MenuComponents> m_engine;
    std::unique_ptr<GameContext> m_context;
    std::unique_ptr<WorldState> m_world;
    std::unique_ptr<GameUIComponents> m_components;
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
    // The location holds 1 while the menu is built and 2 afterwards, the improvement by one star
    // that the image shows.
    location.SetValue(1, campaign);
    const EncounterDefinition* encounter = EncounterDefinition::GetTable().Find("encounter_first");
    MissionSummaryMenu menu(m_components.get(), location, encounter, 1, 2, 3, 2, 1, 1);
    location.SetValue(2, campaign);
    // The skip shortens the counting, and 60 steps of 1/30 s give the menu two seconds to settle.
    UserInput skip;
    skip.Press("skip", true);
    menu.HandleInput(skip);
    for (int i = 0; i < 60; ++i) {
        menu.Update(FrameTime{1.0f / 30.0f, i / 30.0, false});
    }
    // An assertion, so that an unfinished summary is not compared with the image.
    ASSERT_EQ(menu.GetPhase(), 3);

    ExpectLooksKept(menu, "mission_summary");
}

// The sample crew's count stopped midway: the captain aboard with his bar filling, the
// robot lost in the mission with the dead frame, over the revealed reward lines.
TEST_F(MissionSummaryRenderTest, AnExperienceCountMatchesTheKeptImage)
{
    Persistent& campaign = m_context->GetCampaign();
    // Both members start at 100. Marlow is raised to 260 only after the menu is built, which
    // leaves the menu a gain of 160 to count.
    campaign.GetCrewRoster().Find("marlow")->SetUpgradeValue("upgrades", 100);
    campaign.GetCrewRoster().Find("crew_robot")->SetUpgradeValue("upgrades", 100);
    campaign.GetMissionCrew() = {"marlow", "crew_robot"};
    Actor captain(ActorDefinition::GetTable().FindShared("marlow"));
    captain.m_id = 900;
    m_world->GetRegistry().Insert(captain);
    // Only the captain is in the world's roster, while the mission crew names both; that
    // difference makes the robot the one who was lost.
    test::Roster(*m_world).m_crew = {captain.m_id};
    {
        // The inner scope destroys the menu before the captain leaves the registry.
        ExperienceMenu menu(m_components.get(), m_world.get(), 300, 20, 0);
        campaign.GetCrewRoster().Find("marlow")->SetUpgradeValue("upgrades", 260);
        // The lines, then a moment of counting.
        for (int i = 0; i < 100; ++i) {
            // 100 fixed steps of 1/30 s, about 3.3 s in all, stop the count at the same point in
            // every run; the state check confirms it is still going.
            menu.Update(FrameTime{1.0f / 30.0f, i / 30.0, false});
        }
        ASSERT_EQ(menu.GetState(), 1);
        ExpectLooksKept(menu, "experience_menu");
    }
    // The captain is a local of this test and the world lives until TearDown, so it must be taken
    // out of the registry before it is destroyed.
    m_world->GetRegistry().Erase(captain);
}

} // namespace
} // namespace zov
