/*
 * Starts the whole game on the GL back ends and checks what it draws and which render resources it
 * holds. One test lets the opening transition finish, renders a view into an offscreen target and
 * reads a pixel back; the other checks the shared targets and light table while the game runs and
 * again during its stop.
 */
#include "GameStartup.h"

#include "Color4.h"
#include "DynamicTexture.h"
#include "GLGameBackends.h"
#include "GameEngineRun.h"
#include "GameRenderResources.h"
#include "RenderTarget.h"
#include "GLTest.h"
#include "GLTestTarget.h"
#include "RenderContext.h"
#include "System.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

constexpr int kSize = 64;

// The game started as the program entry starts it, drawing with the GL back
// ends into an offscreen target; sound stays on the null back end.
class GameStartupRenderTest : public test::GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        // A skip or fatal failure inside GLTest::SetUp only returns from that function, so it is
        // checked here before the engine starts on GL that may not be there.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        m_run.Start("GameStartupRenderTest", kSize, test::MakeGLBackends());
        ASSERT_TRUE(m_run.errors.empty()) << m_run.errors.front();
    }

    // Runs after a skipped SetUp too, and after a test that has already stopped the run, so Stop
    // has to accept both.
    void TearDown() override { m_run.Stop(); }

    test::GameEngineRun m_run;
};

TEST_F(GameStartupRenderTest, StateFillsTheViewWithItsColour)
{
    for (int i = 0; i < 20 && System::GetTransitionPhase() != System::kPhaseIdle; ++i) {
        System::Update(0.1f);
    }
    ASSERT_TRUE(m_run.errors.empty()) << m_run.errors.front();
    test::GLTestTarget target(kSize, kSize);
    ASSERT_TRUE(target.IsValid()) << target.GetError();
    target.Bind();
    RenderContext context;
    context.screenIndex = 0;
    System::RenderView(context);
    const test::GLTestImage image = target.Read();
    test::GLTestTarget::Unbind();

    // The first state, the logos, shows them on white.
    const uint32_t expected = Color4::White().ToPackedRGBA8();
    const uint8_t* corner = image.At(1, 1);
    for (int channel = 0; channel < 4; ++channel) {
        // Channel 0 is the lowest byte of the packed colour; channel 2, for example, is shifted
        // down by 16 bits. A difference of one step passes.
        EXPECT_NEAR(corner[channel], (expected >> (8 * channel)) & 0xFFu, 1) << "channel " << channel;
    }
}

TEST_F(GameStartupRenderTest, RenderTargetsAndLightTableLiveFromSetupToShutdown)
{
    ASSERT_NE(GetWorldRenderTarget(), nullptr);
    EXPECT_EQ(GetWorldRenderTarget()->GetSize(), iVector2(1024, 512));
    for (int index = 0; index < 2; ++index) {
        ASSERT_NE(GetMiniMapRenderTarget(index), nullptr);
        EXPECT_EQ(GetMiniMapRenderTarget(index)->GetSize(), iVector2(1536, 768));
    }
    ASSERT_NE(GetLightLookupTexture(), nullptr);
    EXPECT_EQ(GetLightLookupTexture()->GetPixelSize(), iVector2(256, 64));

    m_run.Stop([] {
        EXPECT_EQ(GetWorldRenderTarget(), nullptr);
        EXPECT_EQ(GetMiniMapRenderTarget(1), nullptr);
        EXPECT_EQ(GetLightLookupTexture(), nullptr);
    });
}

} // namespace
} // namespace zov
