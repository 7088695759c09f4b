#include "Actor.h"
#include "CrewUI.h"
#include "FrameTime.h"
#include "GLTestImage.h"
#include "HudCrewFixture.h"
#include "QuadBatch.h"
#include "QuadTargetTest.h"
#include "RenderContext.h"
#include "RenderTarget.h"
#include "TestEnvironment.h"
#include "WorldRecordAccess.h"

#include <gtest/gtest.h>

#include <memory>

namespace zov {
namespace {

// The crew area of the 1920 x 1080 screen, at one pixel per unit.
constexpr float kCrewRenderTop = 900.0f;
constexpr int kCrewRenderWidth = 480;
constexpr int kCrewRenderHeight = 180;
constexpr int kCrewRenderTolerance = 8;

class CrewUIRenderTest : public test::QuadTargetTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        MarkMainThread();
        m_crew = std::make_unique<test::HudCrewFixture>("CrewUIRenderTest");
        OpenQuadTarget(kCrewRenderWidth, kCrewRenderHeight);
        ShowOnTarget(
            fpRect(0.0f, kCrewRenderTop, static_cast<float>(kCrewRenderWidth), static_cast<float>(kCrewRenderHeight)));
    }

    void TearDown() override
    {
        m_crew.reset();
        QuadTargetTest::TearDown();
    }

    std::unique_ptr<test::HudCrewFixture> m_crew;
};

// Ada is current, with a modifier; Bo at half health is done for the turn; Cy stayed
// behind (the dead look).
TEST_F(CrewUIRenderTest, AFixtureCrewMatchesTheKeptImage)
{
    Actor* ada = m_crew->AddMember("hud_crew_ada");
    Actor* bo = m_crew->AddMember("hud_crew_bo");
    m_crew->AddMember("hud_crew_cy", false);
    test::HudCrewFixture::GiveModifier(*ada, "hud_mod_stun");
    bo->m_hitPoints = 5;
    bo->m_darkening = 0.5f;
    test::Turns(m_crew->World()).m_currentActorIndex = 0;
    // Long enough for the bar to settle and the select flash to end.
    for (int i = 0; i < 60; ++i) {
        m_crew->Step(1.0f / 30.0f);
    }

    RenderTarget::Clear(true, 0, false, 0, 1.0f);
    RenderContext context;
    context.quads = m_batch.get();
    m_batch->Begin(kBlendAlpha, nullptr, Matrix4::Identity());
    m_crew->Strip().Render(context);
    m_batch->Flush();
    const test::GLTestImage actual = test::ReadFramebuffer(0, 0, kCrewRenderWidth, kCrewRenderHeight);
    const std::filesystem::path golden = test::SourceDir() / "Tests" / "Fixtures" / "Hud" / "crew_strip.tga";
    EXPECT_TRUE(test::MatchesGoldenImage("crew_strip", actual, golden, kCrewRenderTolerance));
}

} // namespace
} // namespace zov
