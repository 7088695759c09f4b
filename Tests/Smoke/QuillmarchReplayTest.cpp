// Replays the first mission's scripted inputs in the real program: the same seed and the
// same inputs must write the same slot, however long the worker takes for the game's
// build and the encounter switch, and the slot saved during the mission loads back.

#include "QuillmarchRun.h"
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
        test::FindQuillmarch(m_program);
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        m_root = test::FreshTempDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::copy(test::SourceDir() / "Resources", m_root / "Resources", fs::copy_options::recursive);
    }

    // One run in a user folder of its own (made fresh unless it exists); the exit status
    // (-1 when the program did not exit normally) and its output.
    test::QuillmarchRun Run(const std::string& user, const std::string& arguments) const
    {
        const fs::path folder = m_root / user;
        if (!fs::exists(folder)) {
            fs::create_directories(folder);
            std::ofstream(folder / "settings.xml")
                << "<Settings>\n\t<Setting Key=\"Screen.WindowSize\" Value=\"320;180\"/>\n</Settings>\n";
        }
        return test::RunQuillmarch(m_program, m_root / "Resources", folder, m_root / (user + ".txt"),
                                   "-set Screen.VSync 0 " + arguments);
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
    test::QuillmarchRun first;
    test::QuillmarchRun second;
    {
        std::thread other([&] { second = Run("second", mission); });
        first = Run("first", mission);
        other.join();
    }
    ASSERT_EQ(first.status, 0) << first.output;
    ASSERT_EQ(second.status, 0) << second.output;
    const std::string slot = test::ReadFileBytes(m_root / "first" / "savegame_000.dat");
    ASSERT_FALSE(slot.empty()) << first.output;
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
