// The first whole mission in the real program, played by the scripted inputs of
// first_mission.inputs from a fixed seed with the encounter request set. Two runs go side
// by side with the same seed and inputs: the first is checked stage by stage through its
// output and captured frames, both must write the same slot however long the worker takes
// for the game's build and the encounter switch, and a third run loads that slot.

#include "QuillmarchRun.h"
#include "SmokeCaptures.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace zov {
namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 320;
constexpr int kHeight = 180;
constexpr int kFramesPerImage = 20;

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

class QuillmarchFirstMissionTest : public ::testing::Test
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
            std::ofstream(folder / "settings.xml") << "<Settings>\n\t<Setting Key=\"Screen.WindowSize\" Value=\""
                                                   << kWidth << ";" << kHeight << "\"/>\n</Settings>\n";
        }
        return test::RunQuillmarch(m_program, m_root / "Resources", folder, m_root / (user + ".txt"),
                                   "-set Screen.VSync 0 " + arguments);
    }

    std::string m_program;
    fs::path m_root;
};

TEST_F(QuillmarchFirstMissionTest, PlaysFromTheScriptedInputsAndReplaysToTheSameSlot)
{
    const fs::path script = test::SourceDir() / "Tests" / "Smoke" / "first_mission.inputs";
    // A bound on the whole mission: the runs go on well after the script's last input,
    // until the player's ship has left.
    const int updates = LastScriptedUpdate(script) + 1300;
    ASSERT_GT(updates, 1300) << script;
    // The physics debug drawing outlines the ships in pure red for the frame checks.
    const std::string mission = "-seed 20261215 -set Debug.SetEncounter encounter_first -debugtoggle physics "
                                "-quitafter " +
                                std::to_string(updates) + " -capture " + std::to_string(kFramesPerImage) +
                                " -inputscript '" + script.string() + "'";
    // Two runs at once: they compete for the processors, so the worker's jobs take
    // different numbers of the main thread's updates in each.
    test::QuillmarchRun first;
    test::QuillmarchRun second;
    {
        std::thread other([&] { second = Run("second", mission); });
        first = Run("first", mission);
        other.join();
    }
    ASSERT_EQ(first.status, 0) << first.output;
    ASSERT_EQ(second.status, 0) << second.output;
    // Every line of the script was read, and every action it names had a key or button
    // when it came due.
    EXPECT_EQ(first.output.find("Input script"), std::string::npos) << first.output;
    EXPECT_NE(first.output.find("Debug toggle raised: physics\n"), std::string::npos) << first.output;

    // The scripted menu actions went from Logos through the sample menu into the game,
    // which built the world and saved it into the slot.
    const std::vector<fs::path> images = test::SortedCaptures(m_root / "first" / "Captures");
    const std::vector<std::array<int, 3>> states = test::StateHues(images, kWidth, kHeight);
    ASSERT_GE(states.size(), 6u) << first.output;

    // After the menus the player's ship shows alone, then the encounter's ship comes in
    // and docks beside it: the outlines reach over more rows.
    const auto firstShip = std::find_if(images.begin(), images.end(), [](const fs::path& image) {
        return test::WidestRedRow(image) >= kWidth / 4;
    });
    ASSERT_NE(firstShip, images.end()) << first.output;
    const int aloneRows = test::RedRowCount(*firstShip);
    const auto docked = std::max_element(firstShip, images.end(), [](const fs::path& a, const fs::path& b) {
        return test::RedRowCount(a) < test::RedRowCount(b);
    });
    EXPECT_GT(test::RedRowCount(*docked), aloneRows * 3 / 2) << *firstShip << " " << *docked;
    // The crew boards and the player's ship casts off: the view on the crew no longer
    // shows its hull, docked at the left, and the boarded ship holds still.
    constexpr int kDockedSide = kWidth / 3;
    EXPECT_GT(test::RedPixelsLeftOf(*docked, kDockedSide), 0) << *docked;
    ASSERT_GE(images.size(), 3u);
    for (size_t i = images.size() - 3; i < images.size(); ++i) {
        EXPECT_EQ(test::RedPixelsLeftOf(images[i], kDockedSide), 0) << images[i] << ": the player's ship stays";
        EXPECT_EQ(test::RedRowCount(images[i]), test::RedRowCount(images.back())) << "the boarded ship still moves";
    }

    // Both runs wrote the same slot, byte for byte.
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
