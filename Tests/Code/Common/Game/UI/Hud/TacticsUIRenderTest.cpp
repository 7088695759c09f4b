#include "Action.h"
#include "ActionTestMission.h"
#include "ActionsUI.h"
#include "BracketIndicator.h"
#include "FrameTime.h"
#include "GLTestImage.h"
#include "QuadBatch.h"
#include "QuadTargetTest.h"
#include "RenderContext.h"
#include "RenderTarget.h"
#include "TacticsHudEnvironment.h"
#include "TacticsUI.h"
#include "TestEnvironment.h"
#include "TurnUI.h"
#include "WorldRecordAccess.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

namespace zov {
namespace {

// A sixth of the 1920 x 1080 screen per axis.
constexpr int kTacticsRenderWidth = 320;
constexpr int kTacticsRenderHeight = 180;
constexpr int kTacticsRenderTolerance = 8;

// The tactics bar over the action-test mission, drawn with GL in the player's turn with
// the turn banner idle.
class TacticsUIRenderTest : public test::QuadTargetTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        MarkMainThread();
        m_mission = std::make_unique<test::ActionTestMission>();
        test::Turns(m_mission->World()).m_turnOrder = {test::TestMission::kPlayerFaction,
                                                       test::TestMission::kEnemyFaction};
        m_environment = std::make_unique<test::TacticsHudEnvironment>("TacticsUIRenderTest", m_mission->World());
        OpenQuadTarget(kTacticsRenderWidth, kTacticsRenderHeight);
        ShowOnTarget(fpVector2(test::TacticsHudEnvironment::kWidth, test::TacticsHudEnvironment::kHeight));
    }

    void TearDown() override
    {
        m_environment.reset();
        m_mission.reset();
        QuadTargetTest::TearDown();
    }

    // Draws the bar alone and compares it with the kept image of that name.
    ::testing::AssertionResult DrawnAsKept(TacticsUI& bar, const std::string& name)
    {
        RenderTarget::Clear(true, 0, false, 0, 1.0f);
        RenderContext context;
        context.quads = m_batch.get();
        m_batch->Begin(kBlendAlpha, nullptr, Matrix4::Identity());
        bar.Render(context);
        m_batch->Flush();
        const test::GLTestImage actual = test::ReadFramebuffer(0, 0, kTacticsRenderWidth, kTacticsRenderHeight);
        const std::filesystem::path golden = test::SourceDir() / "Tests" / "Fixtures" / "Hud" / (name + ".tga");
        return test::MatchesGoldenImage(name, actual, golden, kTacticsRenderTolerance);
    }

    std::unique_ptr<test::ActionTestMission> m_mission;
    std::unique_ptr<test::TacticsHudEnvironment> m_environment;
};

TEST_F(TacticsUIRenderTest, TheBarWithItsTurnBannerMatchesTheKeptImage)
{
    TacticsUI bar(m_environment->Components());
    bar.SetTurn(test::TestMission::kPlayerFaction);
    for (int i = 0; i < 40; ++i) {
        bar.Update(FrameTime{1.0f / 30.0f, i / 30.0, false});
    }
    ASSERT_EQ(bar.GetTurnBanner().GetAnimationName(), "idle");

    EXPECT_TRUE(DrawnAsKept(bar, "tactics_bar"));
}

// The whole bar in the player's turn with the crew actor's buttons: the end-turn strip,
// the bracket left of the row, the buttons right-aligned in their area and the
// description panel of the selected one.
TEST_F(TacticsUIRenderTest, TheBarWithButtonsBracketAndPanelMatchesTheKeptImage)
{
    RegisterActionClasses();
    Actor& crew = m_mission->Crew();
    crew.m_actions.clear();
    for (const char* name : {"walk", "attack", "guard", "heal", "smoke_bomb"}) {
        m_mission->Actions().AddAction(crew, name);
    }
    TacticsUI bar(m_environment->Components());
    bar.SetTurn(test::TestMission::kPlayerFaction);
    ActionsUI* actions = bar.GetActionBar();
    ASSERT_NE(actions, nullptr);
    for (int i = 0; i < 40; ++i) {
        if (i == 5) {
            // What the select callback leads to: the actor's current action.
            ASSERT_TRUE(actions->SelectByName("heal"));
            for (const ActionHandle& action : crew.m_actions) {
                if (std::string_view(action->GetDefinition().GetName().c_str()) == "heal") {
                    crew.m_currentAction = action;
                    crew.m_actionState = Actor::kActionSelected;
                }
            }
        }
        bar.Update(FrameTime{1.0f / 30.0f, i / 30.0, false});
    }
    // Base actions have no buttons; the rest stand in the data's order.
    ASSERT_EQ(actions->GetEntries().size(), 3u);
    ASSERT_NE(actions->GetBracket(), nullptr);
    EXPECT_FALSE(actions->GetBracket()->IsHidden()) << "the bracket stands clear of the end-turn strip";
    const fpRect buttons = actions->GetEntriesBounds();
    const fpRect& area = actions->GetAbsoluteRect();
    EXPECT_FLOAT_EQ(buttons.x + buttons.w, area.x + area.w) << "the row ends at the area's right edge";

    EXPECT_TRUE(DrawnAsKept(bar, "tactics_bar_actions"));
}

} // namespace
} // namespace zov
