#include "GameStartup.h"

#include "Assert.h"
#include "BlurScreen.h"
#include "GameHooks.h"
#include "InputHandler.h"
#include "PlaceholderState.h"
#include "NullBackends.h"
#include "PlatformComponents.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"
#include "System.h"
#include "TempBundle.h"
#include "TestEnvironment.h"
#include "UserInput.h"
#include "WorkQueues.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

constexpr int kSize = 64;

// The engine started with the game's own hooks over the repository's game
// data, as the program entry starts it, on the null back ends: no window and
// no audio device.
class GameStartupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::filesystem::path user = test::FreshTempDir("GameStartupTest") / "User";
        std::filesystem::create_directories(user);
        System::SetGameHooks(MakeGameHooks());
        System::SetErrorHandler([this](const std::string& text) { m_errors.push_back(text); });
        System::PreInit();
        test::TempBundle::MountFolder(test::SourceDir() / "Resources", user);
        RegisterCodeSettings();
        SetScreenCount(1);
        GetMutableScreenLayout(0).SetTarget(iVector2(kSize, kSize), iRect(0, 0, kSize, kSize));
        m_input = std::make_unique<InputHandler>();
        m_platform = std::make_shared<PlatformComponents>(m_input.get(), MakeNullBackends());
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

    void Settle()
    {
        for (int i = 0; i < 20 && System::GetTransitionPhase() != System::kPhaseIdle; ++i) {
            System::Update(0.1f);
        }
        ASSERT_TRUE(m_errors.empty()) << m_errors.front();
    }

    void PressAccept()
    {
        UserInput input;
        input.Press("menu_accept", true);
        System::HandleInput(input);
    }

    std::string CurrentName() const
    {
        const auto* state = dynamic_cast<const PlaceholderState*>(System::GetCurrentState());
        return state ? state->GetName() : std::string("(none)");
    }

    std::vector<std::string> m_errors;
    std::unique_ptr<InputHandler> m_input;
    std::shared_ptr<PlatformComponents> m_platform;
    bool m_running = false;
};

TEST_F(GameStartupTest, AcceptWalksTheStateFlow)
{
    Settle();
    std::vector<std::string> visited{CurrentName()};
    for (int i = 0; i < 6; ++i) {
        PressAccept();
        Settle();
        visited.push_back(CurrentName());
    }
    const std::vector<std::string> expected{"Logos", "GamepadInfo", "SaveInfo", "Intro", "Menus", "Ingame", "Menus"};
    EXPECT_EQ(visited, expected);
}

TEST_F(GameStartupTest, GameObjectsLiveFromStartupToShutdown)
{
    EXPECT_NE(BlurScreen::TryGet(), nullptr);
    EXPECT_NO_THROW(GetGameDebugDraw());
    EXPECT_NO_THROW(GetSpaceDebugDraw());
    EXPECT_TRUE(static_cast<bool>(GetSystemMessageHandler()));

    m_running = false;
    DestroyWorkQueues();
    System::Shutdown();
    EXPECT_EQ(BlurScreen::TryGet(), nullptr);
    EXPECT_THROW(GetGameDebugDraw(), AssertReleaseError);
    System::PostShutdown();
}

} // namespace
} // namespace zov
