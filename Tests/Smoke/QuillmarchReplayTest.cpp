// Replays the first mission's scripted inputs in the real program: the same seed and the
// same inputs must write the same slot, however long the worker takes for the game's
// build and the encounter switch, and the slot saved during the mission loads back.

#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>

namespace zov {
namespace {

namespace fs = std::filesystem;

// The last update the script names: the runs go on a while after it.
int LastScriptedUpdate(const fs::path& script)
{
    std::ifstream file(script);
    int last = 0;
    for (std::string line; std::getline(file, line);) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        last = std::max(last, std::atoi(line.c_str()));
    }
    return last;
}

class QuillmarchReplayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* program = std::getenv("ZOV_QUILLMARCH");
        ASSERT_NE(program, nullptr) << "ZOV_QUILLMARCH names the program under test";
        m_program = program;
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
            if (test::RunningInCI()) {
                FAIL() << "no display: run the tests under xvfb-run";
            }
            GTEST_SKIP() << "no display";
        }
        m_root = test::FreshTempDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::copy(test::SourceDir() / "Resources", m_root / "Resources", fs::copy_options::recursive);
    }

    // One run in a user folder of its own (made fresh unless it exists); the exit status
    // (-1 when the program did not exit normally) and its output.
    std::pair<int, std::string> Run(const std::string& user, const std::string& arguments) const
    {
        const fs::path folder = m_root / user;
        if (!fs::exists(folder)) {
            fs::create_directories(folder);
            std::ofstream(folder / "settings.xml")
                << "<Settings>\n\t<Setting Key=\"Screen.WindowSize\" Value=\"320;180\"/>\n</Settings>\n";
        }
        const fs::path log = m_root / (user + ".txt");
        std::ostringstream command;
        // Leaks are the unit tests' business (see QuillmarchSmokeTest).
        command << "cd '" << m_root.string()
                << "' && ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" ZOV_HEADLESS=1 ZOV_RESOURCE_DIR='"
                << (m_root / "Resources").string() << "' ZOV_USER_DIR='" << folder.string() << "' '" << m_program
                << "' -set Screen.VSync 0 " << arguments << " >'" << log.string() << "' 2>&1";
        const int raw = std::system(command.str().c_str());
        const int status = raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        return {status, test::ReadFileBytes(log)};
    }

    std::string m_program;
    fs::path m_root;
};

TEST_F(QuillmarchReplayTest, SameSeedAndInputsWriteTheSameSlotAndItLoadsBack)
{
    const fs::path script = test::SourceDir() / "Tests" / "Smoke" / "first_mission.inputs";
    const int updates = LastScriptedUpdate(script) + 600;
    ASSERT_GT(updates, 600) << script;
    // Two runs at once: they compete for the processors, so the worker's jobs take
    // different numbers of the main thread's updates in each.
    const std::string mission = "-seed 20261215 -set Debug.SetEncounter encounter_first -quitafter " +
                                std::to_string(updates) + " -capture 1000 -inputscript '" + script.string() + "'";
    std::pair<int, std::string> first;
    std::pair<int, std::string> second;
    {
        std::thread other([&] { second = Run("second", mission); });
        first = Run("first", mission);
        other.join();
    }
    ASSERT_EQ(first.first, 0) << first.second;
    ASSERT_EQ(second.first, 0) << second.second;
    const std::string slot = test::ReadFileBytes(m_root / "first" / "savegame_000.dat");
    ASSERT_FALSE(slot.empty()) << first.second;
    EXPECT_TRUE(test::ReadFileBytes(m_root / "second" / "savegame_000.dat") == slot)
        << "two runs with one seed and one script wrote different slots";

    // The slot of the mission under way loads and the game stays in it.
    const auto [status, output] = Run("first", "-set Game.LoadSaveGame 1 -quitafter 900 -capture 1000 -inputscript '" +
                                                   script.string() + "'");
    ASSERT_EQ(status, 0) << output;
    EXPECT_NE(output.find("World loaded from"), std::string::npos) << output;
    EXPECT_EQ(output.find("World save not loaded"), std::string::npos) << output;
    EXPECT_EQ(output.find("Menus notice"), std::string::npos) << output;
}

} // namespace
} // namespace zov
