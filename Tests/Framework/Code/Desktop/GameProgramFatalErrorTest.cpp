#include "GameHooks.h"
#include "GameProgram.h"
#include "MainError.h"
#include "OpenALContext.h"
#include "ScopedEnvironmentVariable.h"
#include "SettingsHandler.h"
#include "TestEnvironment.h"
#include "WorkQueues.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace zov {
namespace {

namespace fs = std::filesystem;

size_t CountThreads()
{
    size_t count = 0;
    for ([[maybe_unused]] const fs::directory_entry& entry : fs::directory_iterator("/proc/self/task")) {
        ++count;
    }
    return count;
}

// A start-up that fails after the audio is up: the fatal-error path must let
// go of it, or the music drivers' threads would still use the output while
// the process exit tears the audio library down. Its own process: the engine
// starts once per process.
TEST(GameProgramFatalError, ReleasesTheAudioAndSavesNoSettings)
{
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        if (test::RunningInCI()) {
            FAIL() << "no display: run the tests under xvfb-run";
        }
        GTEST_SKIP() << "no display";
    }
    const fs::path root = test::FreshTempDir("GameProgramFatalErrorTest");
    fs::copy(test::SourceDir() / "Resources", root / "Resources", fs::copy_options::recursive);
    fs::remove(root / "Resources" / "Bundle" / "Definitions" / "framework_constants.xml");
    fs::create_directories(root / "User");
    const test::ScopedEnvironmentVariable resources("ZOV_RESOURCE_DIR", (root / "Resources").string());
    const test::ScopedEnvironmentVariable user("ZOV_USER_DIR", (root / "User").string());

    GameHooks hooks;
    hooks.m_registerGameSettings = [] { SettingsHandler::GetInstance()->LoadDeclarations("Definitions/settings.xml"); };
    GameProgram program(hooks);
    const char* arguments[] = {"GameProgramFatalErrorTest", "-set", "Screen.VSync", "0"};
    std::string text;
    try {
        program.Start(4, arguments);
    } catch (const MainError& error) {
        text = error.what();
    }
    ASSERT_NE(text.find("Could not read file Definitions/framework_constants.xml"), std::string::npos) << text;
    // The failure came after the worker and the audio started.
    ASSERT_TRUE(AreWorkQueuesCreated());
    ASSERT_TRUE(IsOpenALContextOpen());
    const size_t threadsBefore = CountThreads();

    program.OnFatalError(text);
    EXPECT_FALSE(AreWorkQueuesCreated());
    EXPECT_FALSE(IsOpenALContextOpen());
    // The worker and both music drivers' streaming threads are joined.
    EXPECT_GE(threadsBefore - CountThreads(), 3u);
    EXPECT_FALSE(fs::exists(root / "User" / "settings.xml"));
}

} // namespace
} // namespace zov
