/*
 * Draws the tactics bar through GL onto a small target and compares the pixels with a stored
 * picture. The fixture builds the mission, then the HUD environment over the mission's world, then
 * the target, and its camera maps the full HUD size onto that target. The test updates the bar
 * until its turn banner is idle, then renders, flushes, reads the pixels back and compares them.
 */
#include "ActionTestMission.h"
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
        // A skip or fatal failure in the base does not end this function by itself. Returning here
        // leaves both pointers null, and resetting a null unique_ptr in TearDown does nothing.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        MarkMainThread();
        m_mission = std::make_unique<test::ActionTestMission>();
        test::Turns(m_mission->World()).m_turnOrder = {test::TestMission::kPlayerFaction,
                                                       test::TestMission::kEnemyFaction};
        m_environment = std::make_unique<test::TacticsHudEnvironment>("TacticsUIRenderTest", m_mission->World());
        OpenQuadTarget(kTacticsRenderWidth, kTacticsRenderHeight);
        m_batch->camera.SetOrtho(Matrix4::Identity(),
                                 fpVector2(test::TacticsHudEnvironment::kWidth, test::TacticsHudEnvironment::kHeight),
                                 true, -1024.0f, 1024.0f);
    }

    void TearDown() override
    {
        // The environment was built over the mission's world, so it has to go first.
        m_environment.reset();
        m_mission.reset();
        QuadTargetTest::TearDown();
    }

    std::unique_ptr<test::ActionTestMission> m_mission;
    std::unique_ptr<test::TacticsHudEnvironment> m_environment;
};

TEST_F(TacticsUIRenderTest, TheBarWithItsTurnBannerMatchesTheKeptImage)
{
    TacticsUI bar(m_environment->Components());
    bar.SetTurn(test::TestMission::kPlayerFaction);
    // Forty steps of a thirtieth of a second give the banner about 1.33 seconds to settle; the
    // assertion after the loop stops the test before drawing if it has not.
    for (int i = 0; i < 40; ++i) {
        bar.Update(FrameTime{1.0f / 30.0f, i / 30.0, false});
    }
    ASSERT_EQ(bar.GetTurnBanner().GetAnimationName(), "idle");

    RenderTarget::Clear(true, 0, false, 0, 1.0f);
    RenderContext context;
    context.quads = m_batch.get();
    m_batch->Begin(kBlendAlpha, nullptr, Matrix4::Identity());
    bar.Render(context);
    // Sends the collected quads to GL, so it must come before the pixels are read.
    m_batch->Flush();
    const test::GLTestImage actual = test::ReadFramebuffer(0, 0, kTacticsRenderWidth, kTacticsRenderHeight);
    const std::filesystem::path golden = test::SourceDir() / "Tests" / "Fixtures" / "Hud" / "tactics_bar.tga";
    EXPECT_TRUE(test::MatchesGoldenImage("tactics_bar", actual, golden, kTacticsRenderTolerance));
}

} // namespace
} // namespace zov
