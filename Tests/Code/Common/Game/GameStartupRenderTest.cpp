#include "GameStartup.h"

#include "Color4.h"
#include "GLTest.h"
#include "GLTestTarget.h"
#include "GLTextureDevice.h"
#include "GameHooks.h"
#include "InputHandler.h"
#include "PlatformComponents.h"
#include "PrimitiveBatch.h"
#include "QuadBatch.h"
#include "RenderContext.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"
#include "System.h"
#include "TempBundle.h"
#include "TestEnvironment.h"
#include "WorkQueues.h"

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
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        const std::filesystem::path user = test::FreshTempDir("GameStartupRenderTest") / "User";
        std::filesystem::create_directories(user);
        System::SetGameHooks(MakeGameHooks());
        System::SetErrorHandler([this](const std::string& text) { m_errors.push_back(text); });
        System::PreInit();
        test::TempBundle::MountFolder(test::SourceDir() / "Resources", user);
        RegisterCodeSettings();
        SetScreenCount(1);
        GetMutableScreenLayout(0).SetTarget(iVector2(kSize, kSize), iRect(0, 0, kSize, kSize));
        m_input = std::make_unique<InputHandler>();
        PlatformBackends backends;
        backends.m_createQuadBatch = [](int maxQuads) { return std::make_unique<QuadBatch>(maxQuads); };
        backends.m_createPrimitiveBatch = [] { return std::make_unique<PrimitiveBatch>(); };
        backends.m_textureDevice = GetGLTextureDevice();
        m_platform = std::make_shared<PlatformComponents>(m_input.get(), std::move(backends));
        System::Init(m_platform, false);
        m_running = true;
        ASSERT_TRUE(m_errors.empty()) << m_errors.front();
    }

    void TearDown() override
    {
        if (!m_running) {
            return;
        }
        DestroyWorkQueues();
        System::Shutdown();
        System::PostShutdown();
    }

    std::vector<std::string> m_errors;
    std::unique_ptr<InputHandler> m_input;
    std::shared_ptr<PlatformComponents> m_platform;
    bool m_running = false;
};

TEST_F(GameStartupRenderTest, StateFillsTheViewWithItsColour)
{
    for (int i = 0; i < 20 && System::GetTransitionPhase() != System::kPhaseIdle; ++i) {
        System::Update(0.1f);
    }
    ASSERT_TRUE(m_errors.empty()) << m_errors.front();
    test::GLTestTarget target(kSize, kSize);
    ASSERT_TRUE(target.IsValid()) << target.GetError();
    target.Bind();
    RenderContext context;
    context.screenIndex = 0;
    System::RenderView(context);
    const test::GLTestImage image = target.Read();
    test::GLTestTarget::Unbind();

    const uint32_t expected = Color4(0.10f, 0.10f, 0.30f, 1.0f).ToPackedRGBA8();
    const uint8_t* corner = image.At(1, 1);
    for (int channel = 0; channel < 4; ++channel) {
        EXPECT_NEAR(corner[channel], (expected >> (8 * channel)) & 0xFFu, 1) << "channel " << channel;
    }
}

} // namespace
} // namespace zov
