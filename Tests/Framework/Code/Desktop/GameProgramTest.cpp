#include "GameHooks.h"
#include "GameProgram.h"
#include "GameWindow.h"
#include "ScopedEnvironmentVariable.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"
#include "SettingsHandler.h"
#include "System.h"
#include "SystemEvents.h"
#include "TestEnvironment.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace zov {
namespace {

std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The engine starts once per process: one test walks through the window's
// settings, the two ways the loop ends and the exit sequence.
TEST(GameProgram, FollowsTheScreenSettingsAndEndsWithTheExitSequence)
{
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        if (test::RunningInCI()) {
            FAIL() << "no display: run the tests under xvfb-run";
        }
        GTEST_SKIP() << "no display";
    }
    const std::filesystem::path user = test::FreshTempDir("GameProgramTest");
    const test::ScopedEnvironmentVariable resources("ZOV_RESOURCE_DIR", (test::SourceDir() / "Resources").string());
    const test::ScopedEnvironmentVariable userFolder("ZOV_USER_DIR", user.string());

    GameHooks hooks;
    hooks.m_registerGameSettings = [] { SettingsHandler::GetInstance()->LoadDeclarations("Definitions/settings.xml"); };
    GameProgram program(hooks);
    const char* arguments[] = {"GameProgramTest", "-set",    "Screen.VSync", "0",
                               "-set",            "Screen.WindowSize", "640;360", "-fixedstep"};
    program.Start(8, arguments);
    SDL_Window* window = program.GetWindow().GetWindow();
    ASSERT_NE(window, nullptr);
    SettingsHandler& settings = *SettingsHandler::GetInstance();

    // The window opened at the default size; screen 0 follows it.
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window, &width, &height);
    EXPECT_EQ(GetScreenLayout(0).targetSize.x, width);
    EXPECT_EQ(GetScreenLayout(0).targetSize.y, height);

    int toggles = 0;
    const ConnectionTagPtr tag = SystemEvents::GetInstance()->FullscreenToggled.Connect([&toggles] { ++toggles; });
    struct Case
    {
        const char* size;
        Uint32 mode; // the fullscreen bits of the window's flags
    };
    const Case cases[] = {
        {"desktop", SDL_WINDOW_FULLSCREEN_DESKTOP},
        {"800x600", SDL_WINDOW_FULLSCREEN},
        {"unreadable", SDL_WINDOW_FULLSCREEN_DESKTOP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        settings.SetValue("Screen.FullscreenSize", Variant::Value(std::string(c.size)));
        // What Alt+Return does; the change waits for the next iteration.
        program.GetWindow().ToggleFullscreenSetting();
        EXPECT_FALSE(program.GetWindow().IsFullscreen());
        ASSERT_TRUE(program.RunIteration());
        EXPECT_TRUE(program.GetWindow().IsFullscreen());
        EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP, c.mode);

        program.GetWindow().ToggleFullscreenSetting();
        ASSERT_TRUE(program.RunIteration());
        EXPECT_FALSE(program.GetWindow().IsFullscreen());
        EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
        int restoredWidth = 0;
        int restoredHeight = 0;
        SDL_GetWindowSize(window, &restoredWidth, &restoredHeight);
        EXPECT_EQ(restoredWidth, width);
        EXPECT_EQ(restoredHeight, height);
    }
    EXPECT_EQ(toggles, 6);

    // Under -fixedstep every iteration runs one update at once, however little time has
    // passed, and the game's clock moves by that step alone.
    const uint64_t updates = program.GetUpdateCount();
    const double clock = System::GetTotalTime();
    constexpr int kIterations = 5;
    for (int i = 0; i < kIterations; ++i) {
        ASSERT_TRUE(program.RunIteration());
    }
    EXPECT_EQ(program.GetUpdateCount(), updates + kIterations);
    EXPECT_NEAR(System::GetTotalTime() - clock, kIterations / settings.GetFloat("System.UpdatesPerSecond"), 1e-4);

    // A state's quit message sets the quit flag: the loop ends without another iteration.
    System::HandleMessage({System::kMessageQuit, 0});
    program.RunLoop();

    // The window closed by the player ends the iteration at once.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    EXPECT_FALSE(program.RunIteration());

    // The exit sequence saves the changed settings.
    program.Exit();
    const std::string saved = ReadText(user / "settings.xml");
    EXPECT_NE(saved.find("Key=\"Screen.VSync\" Value=\"0\""), std::string::npos) << saved;
    EXPECT_NE(saved.find("Key=\"Screen.Fullscreen\" Value=\"0\""), std::string::npos) << saved;
}

} // namespace
} // namespace zov
