#include "GLTestImage.h"
#include "NullPrimitiveBatch.h"
#include "QuadBatch.h"
#include "QuadTargetTest.h"
#include "RenderContext.h"
#include "RenderTarget.h"
#include "TacticsHudEnvironment.h"
#include "TestEnvironment.h"
#include "UserInterfaceAccess.h"
#include "WholeHudStage.h"

#include <gtest/gtest.h>

#include <memory>

namespace zov {
namespace {

// A quarter of the 1920 x 1080 screen per axis: the panels must not cover each other.
constexpr int kWholeHudWidth = 480;
constexpr int kWholeHudHeight = 270;
constexpr int kWholeHudTolerance = 8;

// The whole HUD of a mission drawn by the root in its one screen pass: tactics bar with
// the crew strip of four, prompt strip, status panel with three objectives, the raised
// alarm, a banner and the talk box together, as the player sees them at once.
class WholeHudRenderTest : public test::QuadTargetTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        MarkMainThread();
        m_stage = std::make_unique<test::WholeHudStage>("WholeHudRenderTest");
        OpenQuadTarget(kWholeHudWidth, kWholeHudHeight);
        ShowOnTarget(fpVector2(test::TacticsHudEnvironment::kWidth, test::TacticsHudEnvironment::kHeight));
    }

    void TearDown() override
    {
        m_stage.reset();
        QuadTargetTest::TearDown();
    }

    std::unique_ptr<test::WholeHudStage> m_stage;
};

TEST_F(WholeHudRenderTest, TheMissionsPanelsTogetherMatchTheKeptImage)
{
    // Past every intro and fade-in: the banner holds, the talk box and prompts show.
    for (int i = 0; i < 60; ++i) {
        m_stage->Step(1.0f / 30.0f);
    }
    test::UserInterfaceAccess& ui = m_stage->Interface();
    ASSERT_TRUE(ui.IsTalkShowing());
    ASSERT_NE(ui.GetStatusPanel(), nullptr);
    ASSERT_NE(ui.GetAlarmPanel(), nullptr);

    RenderTarget::Clear(true, 0, false, 0, 1.0f);
    // The HUD draws no lines here; the root wants both batches to draw at all.
    NullPrimitiveBatch primitives;
    RenderContext context;
    context.quads = m_batch.get();
    context.primitives = &primitives;
    ui.Render(context);
    m_batch->Flush();
    const test::GLTestImage actual = test::ReadFramebuffer(0, 0, kWholeHudWidth, kWholeHudHeight);
    const std::filesystem::path golden = test::SourceDir() / "Tests" / "Fixtures" / "Hud" / "whole_hud.tga";
    EXPECT_TRUE(test::MatchesGoldenImage("whole_hud", actual, golden, kWholeHudTolerance));
}

} // namespace
} // namespace zov
