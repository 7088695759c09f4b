/*
 * Draws the status panel and a queued banner into a small GL target and compares the pixels with a
 * stored image. SetUp builds the mission first, because the environment works over its world, and
 * then opens the target. The test advances both widgets through ten steps of 1/30 s before one
 * quad batch draws the panel and then the banner over it.
 */
#include "ActionTestMission.h"
#include "BannerDefinition.h"
#include "BannerQueue.h"
#include "DefinitionLoader.h"
#include "FrameTime.h"
#include "GLTestImage.h"
#include "GameContext.h"
#include "QuadBatch.h"
#include "QuadTargetTest.h"
#include "RenderContext.h"
#include "RenderTarget.h"
#include "StatusUI.h"
#include "TacticsHudEnvironment.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <memory>

namespace zov {
namespace {

// A sixth of the 1920 x 1080 screen per axis.
constexpr int kStatusRenderWidth = 320;
constexpr int kStatusRenderHeight = 180;
constexpr int kStatusRenderTolerance = 8;

// The status panel with its reputation shown and two objectives, and the sample's
// "banner_warning" idle on the top channel, drawn with GL.
class StatusPanelRenderTest : public test::QuadTargetTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        // A skip or fatal failure in the base SetUp does not end this function, so it returns
        // here. Both pointers then stay null, which the resets in TearDown accept.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        MarkMainThread();
        m_mission = std::make_unique<test::ActionTestMission>();
        m_environment = std::make_unique<test::TacticsHudEnvironment>("StatusPanelRenderTest", m_mission->World());
        // The table is not owned by the fixture and may already hold the banner, so the file is
        // loaded only when the lookup fails.
        if (BannerDefinition::GetTable().Find("banner_warning") == nullptr) {
            LoadDefinitionFile(BannerDefinition::GetTable(), "Definitions/banners.xml");
        }
        OpenQuadTarget(kStatusRenderWidth, kStatusRenderHeight);
        ShowOnTarget(fpVector2(test::TacticsHudEnvironment::kWidth, test::TacticsHudEnvironment::kHeight));
    }

    void TearDown() override
    {
        // The environment was built over the mission's world, so it has to go before the mission.
        m_environment.reset();
        m_mission.reset();
        QuadTargetTest::TearDown();
    }

    std::unique_ptr<test::ActionTestMission> m_mission;
    std::unique_ptr<test::TacticsHudEnvironment> m_environment;
};

TEST_F(StatusPanelRenderTest, ThePanelAndABannerMatchTheKeptImage)
{
    StatusUI panel(m_environment->Components());
    panel.SetObjective(0, "kill_any", "", "", 1, 3);
    panel.SetObjective(1, "evacuate", "", "", 0, 0);
    BannerQueue banners(m_environment->Components());
    banners.Add("banner_warning", "Warning", "");
    for (int i = 0; i < 10; ++i) {
        // A request counts for the next update only, so it is renewed on each step.
        panel.RequestReputation();
        const FrameTime frame{1.0f / 30.0f, i / 30.0, false};
        panel.Update(frame);
        banners.Update(frame.m_step);
    }

    RenderTarget::Clear(true, 0, false, 0, 1.0f);
    RenderContext context;
    context.quads = m_batch.get();
    m_batch->Begin(kBlendAlpha, nullptr, Matrix4::Identity());
    panel.Render(context);
    banners.Render(context);
    // The batch has to be flushed before the framebuffer is read, or quads still gathered in it
    // would be absent from the image.
    m_batch->Flush();
    const test::GLTestImage actual = test::ReadFramebuffer(0, 0, kStatusRenderWidth, kStatusRenderHeight);
    const std::filesystem::path golden = test::SourceDir() / "Tests" / "Fixtures" / "Hud" / "status_panel.tga";
    EXPECT_TRUE(test::MatchesGoldenImage("status_panel", actual, golden, kStatusRenderTolerance));
}

} // namespace
} // namespace zov
