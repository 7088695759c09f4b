#include "BriefingEnvironment.h"
#include "FrameTime.h"
#include "GLTestImage.h"
#include "MissionDescriptionScreen.h"
#include "MissionHeader.h"
#include "QuadTargetTest.h"
#include "RenderContext.h"
#include "TestEnvironment.h"
#include "UserInput.h"

#include <gtest/gtest.h>

#include <memory>

namespace zov {
namespace {

// A third of the 1920 x 1080 screen per axis.
constexpr int kBriefingRenderWidth = 640;
constexpr int kBriefingRenderHeight = 360;
constexpr int kBriefingRenderTolerance = 8;

class BriefingRenderTest : public test::QuadTargetTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        m_env = std::make_unique<test::BriefingEnvironment>("BriefingRenderTest");
        OpenQuadTarget(kBriefingRenderWidth, kBriefingRenderHeight);
        ShowOnTarget(fpVector2(1920.0f, 1080.0f));
    }

    void TearDown() override
    {
        m_env.reset();
        QuadTargetTest::TearDown();
    }

    std::unique_ptr<test::BriefingEnvironment> m_env;
};

// The ship has reached the mission node: the header over the map names the mission
// with its row (one of three stars and one of two chests earned), and the bubble
// beside the node holds the title, the text, the row and the prompts below.
TEST_F(BriefingRenderTest, TheMissionNodesBubbleAndHeaderMatchTheKeptImage)
{
    LocationState& location = m_env->Campaign().GetLocationState("brief_mission_enc");
    location.m_attainableReputation = 3;
    location.m_bestReputation = 1;
    location.m_boughtShopEntries = {0};
    m_env->PutShipAt(2);
    MissionHeader header(m_env->Components(), &m_env->Context(), nullptr);
    MissionDescriptionScreen screen(m_env->Components(), MissionDescriptionScreen::kSpaceMap, &m_env->Context(),
                                    &m_env->World());
    // Steps as the game runs them: input, then update. The prompts learn the device from
    // the input.
    for (int i = 0; i < 30; ++i) {
        UserInput input;
        input.SetDeviceType(InputDeviceMouseAndKeyboard);
        screen.HandleInput(input);
        header.Update(test::BriefingEnvironment::Step());
        screen.Update(test::BriefingEnvironment::Step());
    }

    RenderTarget::Clear(true, 0xFF302018u, false, 0, 1.0f);
    RenderContext context;
    context.quads = m_batch.get();
    m_batch->Begin(kBlendAlpha, nullptr, Matrix4::Identity());
    header.Render(context);
    screen.Render(context);
    m_batch->Flush();
    const test::GLTestImage actual = test::ReadFramebuffer(0, 0, kBriefingRenderWidth, kBriefingRenderHeight);
    const std::filesystem::path golden = test::SourceDir() / "Tests" / "Fixtures" / "Briefing" / "mission_bubble.tga";
    EXPECT_TRUE(test::MatchesGoldenImage("mission_bubble", actual, golden, kBriefingRenderTolerance));
}

} // namespace
} // namespace zov
