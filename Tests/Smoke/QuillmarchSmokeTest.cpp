// Runs the real program headless under a (virtual) display: start-up, the
// main loop, the late definition loads, frame capture, the exit sequence,
// -glinfo, fatal errors, and the test switches that raise a debug toggle and
// fix the random seed.

#include "QuillmarchRun.h"
#include "SmokeCaptures.h"
#include "ScopedEnvironmentVariable.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace zov {
namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 320;
constexpr int kHeight = 180;
constexpr int kUpdates = 1000;
constexpr int kFramesPerImage = 20;
constexpr int kUpdatesPerPress = 60;
// Accept through Logos, GamepadInfo and SaveInfo to the intro's cutscene, where a
// first escape shows the skip prompt and a second skips it, on to the main menu (the
// first five keys of each walk); then "Start", the first (empty) profile, the bundle's introduction, the difficulty
// and its confirmation; the new campaign's cutscene is skipped as the first one.
constexpr const char* kWalkKeys = "Key.Return,Key.Return,Key.Return,Key.Escape,Key.Escape,Key.Return,Key.Return,"
                                  "Key.Return,Key.Return,Key.Return,Key.Escape,Key.Escape";
// "Start" and the first profile, which holds a campaign: straight into the game.
constexpr const char* kContinueKeys =
    "Key.Return,Key.Return,Key.Return,Key.Escape,Key.Escape,Key.Return,Key.Return";
// The main menu's exit: down past the options and the extras.
constexpr const char* kQuitKeys =
    "Key.Return,Key.Return,Key.Return,Key.Escape,Key.Escape,Key.Down,Key.Down,Key.Down,Key.Return";

std::string ReadText(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WriteText(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
}

using RunResult = test::QuillmarchRun;
using test::SortedCaptures;
using test::WidestRedRow;

// The intro's cutscene starts behind its loading screen and fades in from and out to
// black: black frames between states show none and are left out. A black run at the end
// stays: the game itself may show black there.
std::vector<std::array<int, 3>> StateHues(const std::vector<fs::path>& images,
                                          test::CaptureStatus status = test::CaptureStatus::Shown)
{
    const auto isBlack = [](const fs::path& path) {
        test::TgaImage image;
        if (!test::ReadTga(path, image) || image.pixels.empty()) {
            return false;
        }
        const size_t stride = static_cast<size_t>(image.bitsPerPixel / 8);
        // The corner BackgroundHue reads.
        const size_t corner = (static_cast<size_t>(image.height - 6) * image.width + 5) * stride;
        return std::max({image.pixels[corner], image.pixels[corner + 1], image.pixels[corner + 2]}) < 8;
    };
    std::vector<bool> black;
    size_t trailing = images.size();
    for (const fs::path& path : images) {
        black.push_back(isBlack(path));
    }
    while (trailing > 0 && black[trailing - 1]) {
        --trailing;
    }
    std::vector<fs::path> shown;
    for (size_t i = 0; i < images.size(); ++i) {
        if (!black[i] || i >= trailing) {
            shown.push_back(images[i]);
        }
    }
    return test::StateHues(shown, kWidth, kHeight, status);
}

// One program run with its own resource and user folders.
class QuillmarchSmokeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::FindQuillmarch(m_program);
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        const fs::path root = test::FreshTempDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        m_resources = root / "Resources";
        m_user = root / "User";
        m_log = root / "output.txt";
        fs::copy(test::SourceDir() / "Resources", m_resources, fs::copy_options::recursive);
        fs::create_directories(m_user);
    }

    RunResult Run(const std::string& arguments) const
    {
        return test::RunQuillmarch(m_program, m_resources, m_user, m_log, arguments);
    }

    std::string m_program;
    fs::path m_resources;
    fs::path m_user;
    fs::path m_log;
};

TEST_F(QuillmarchSmokeTest, WalksTheStatesCapturesFramesAndSavesSettingsOnExit)
{
    // The window opens at the stored size; the command line changes a
    // persistent setting, which the exit sequence must save, and presses
    // the walk's keys, one every 60 updates.
    WriteText(m_user / "settings.xml", "<Settings>\n\t<Setting Key=\"Screen.WindowSize\" Value=\"" +
                                           std::to_string(kWidth) + ";" + std::to_string(kHeight) +
                                           "\"/>\n</Settings>\n");
    // The physics debug drawing is raised for the whole run. The fixed seed makes
    // the game's build finish on the update it starts, so a fast machine, on which
    // the worker takes many updates, still shows the ship by the last image.
    const RunResult run =
        Run("-fixedstep -seed 20261215 -set Screen.VSync 0 -debugtoggle physics -quitafter " + std::to_string(kUpdates) + " -capture " +
            std::to_string(kFramesPerImage) + " -presskey " + kWalkKeys + " " + std::to_string(kUpdatesPerPress));
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("Debug toggle raised: physics\n"), std::string::npos) << run.output;

    // Menus and Ingame loaded the late definition groups from the real data, in
    // order, and nothing reported an error.
    const size_t second = run.output.find("Definition group 2 loaded\n");
    const size_t third = run.output.find("Definition group 3 loaded\n");
    EXPECT_NE(second, std::string::npos) << run.output;
    EXPECT_NE(third, std::string::npos) << run.output;
    EXPECT_LT(second, third) << run.output;
    // The group-3 job built the animation machines of the shipped state machines.
    const std::string built = "Animation machines built: ";
    const size_t machines = run.output.find(built);
    ASSERT_NE(machines, std::string::npos) << run.output;
    EXPECT_LT(machines, third) << run.output;
    EXPECT_GT(std::atoi(run.output.c_str() + machines + built.size()), 0) << run.output;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);) {
        EXPECT_EQ(line.find("rror"), std::string::npos) << line;
    }

    // One image per kFramesPerImage frames, and under the fixed step a frame runs
    // exactly one update.
    const std::vector<fs::path> images = SortedCaptures(m_user / "Captures");
    ASSERT_GE(images.size(), static_cast<size_t>(kUpdates / kFramesPerImage) - 1) << run.output;
    EXPECT_LE(images.size(), static_cast<size_t>(kUpdates / kFramesPerImage));
    EXPECT_EQ(images.front().filename(), "capture0000000.tga");

    // Every image shows a state: its own background colour and its texts. The keys
    // lead Logos, GamepadInfo, SaveInfo, Intro (its cutscene's sky) and Menus (the
    // backdrop; darker frames behind the popups and the difficulty choice are left
    // out as black), each in a colour of its own, then through the new campaign's
    // cutscene into Ingame.
    const std::vector<std::array<int, 3>> states = StateHues(images);
    ASSERT_GE(states.size(), 7u) << run.output;
    for (size_t i = 0; i < 5; ++i) {
        for (size_t j = i + 1; j < 5; ++j) {
            EXPECT_NE(states[i], states[j]) << "states " << i << " and " << j << " look alike";
        }
        EXPECT_NE(states.back(), states[i]) << "in game and state " << i << " look alike";
    }
    EXPECT_EQ(states[5], states[3]) << "the new campaign's cutscene";
    // Ingame built a new world in the current slot and saved it.
    EXPECT_TRUE(fs::exists(m_user / "savegame_000.dat")) << run.output;
    // In game, the raised toggle draws the outline of the player's ship. The last
    // frames may blur it behind the mission's first menu, so any frame will do.
    EXPECT_EQ(WidestRedRow(images.front()), 0);
    int widest = 0;
    for (const fs::path& image : images) {
        widest = std::max(widest, WidestRedRow(image));
    }
    EXPECT_GE(widest, kWidth / 2) << images.back();

    // The exit sequence saved the settings: the changed one, the build's
    // version and the window's size.
    const std::string settings = ReadText(m_user / "settings.xml");
    EXPECT_NE(settings.find("Key=\"Screen.VSync\" Value=\"0\""), std::string::npos) << settings;
    EXPECT_NE(settings.find("Key=\"Version\" Value=\"3.5.2.1\""), std::string::npos) << settings;
    EXPECT_NE(settings.find("Key=\"Screen.WindowSize\" Value=\"320;180\""), std::string::npos) << settings;
}

TEST_F(QuillmarchSmokeTest, SecondRunLoadsTheSlotAndADamagedSlotEndsInMenus)
{
    WriteText(m_user / "settings.xml", "<Settings>\n\t<Setting Key=\"Screen.WindowSize\" Value=\"" +
                                           std::to_string(kWidth) + ";" + std::to_string(kHeight) +
                                           "\"/>\n</Settings>\n");
    // A walk into the game, then only presses of "Down" until the end: they change
    // nothing in game, and on the menus a damaged profile leaves them in.
    const auto withDowns = [](std::string keys) {
        for (int i = 0; i < 8; ++i) {
            keys += ",Key.Down";
        }
        return keys;
    };
    const int updates = kUpdates + 300;
    const auto walk = [&](const std::string& switches, const std::string& startKeys) {
        fs::remove_all(m_user / "Captures");
        RunResult run =
            Run("-set Screen.VSync 0 " + switches + " -quitafter " + std::to_string(updates) +
                test::DrawOnlyCaptured(kFramesPerImage) + " -presskey " + startKeys + " " +
                std::to_string(kUpdatesPerPress));
        return std::pair(run, StateHues(SortedCaptures(m_user / "Captures"), test::CaptureStatus::NotDrawn));
    };
    const fs::path slot = m_user / "savegame_000.dat";

    // The first run builds a new world from a fixed seed and saves it into the slot.
    // Every walk runs under the fixed step, which drawing only the captured frames needs.
    const std::string seeded = "-fixedstep -seed 20261215";
    const auto [fresh, freshStates] = walk(seeded, withDowns(kWalkKeys));
    ASSERT_EQ(fresh.status, 0) << fresh.output;
    ASSERT_TRUE(fs::exists(slot)) << fresh.output;
    EXPECT_EQ(fresh.output.find("World loaded"), std::string::npos) << fresh.output;
    ASSERT_GE(freshStates.size(), 6u) << fresh.output;
    const std::array<int, 3> menusHue = freshStates[4];
    // No debug toggle raised: no ship outline in game.
    EXPECT_LT(WidestRedRow(SortedCaptures(m_user / "Captures").back()), kWidth / 4);

    // That the same seed builds the same world byte for byte, however the frames of the
    // main thread fall during the build, the first mission's replay checks (two runs).

    // The second continues the saved campaign from its profile and stays in the game.
    const auto [loaded, loadedStates] = walk(seeded, withDowns(kContinueKeys));
    ASSERT_EQ(loaded.status, 0) << loaded.output;
    EXPECT_NE(loaded.output.find("World loaded from"), std::string::npos) << loaded.output;
    EXPECT_EQ(loaded.output.find("Menus notice"), std::string::npos) << loaded.output;
    ASSERT_FALSE(loadedStates.empty());
    EXPECT_NE(loadedStates.back(), menusHue);

    // A damaged slot: the profile shows it damaged, choosing it brings the
    // corrupt-profile popup, the front end stays, and the slot is left as it was.
    // Without a backup: a good one would be loaded in its place.
    const std::string damaged = "\x01 torn in the middle of a write";
    WriteText(slot, damaged);
    fs::remove(slot.string() + ".backup");
    const auto [broken, brokenStates] = walk(seeded, withDowns(kContinueKeys));
    ASSERT_EQ(broken.status, 0) << broken.output;
    EXPECT_EQ(broken.output.find("World loaded"), std::string::npos) << broken.output;
    EXPECT_NE(broken.output.find("Menus notice: Damaged profile: This profile could not be loaded."),
              std::string::npos)
        << broken.output;
    ASSERT_FALSE(brokenStates.empty());
    EXPECT_EQ(brokenStates.back(), menusHue);
    EXPECT_EQ(ReadText(slot), damaged);
}

TEST_F(QuillmarchSmokeTest, ExitOnTheMainMenuEndsTheProgram)
{
    WriteText(m_user / "settings.xml", "<Settings>\n\t<Setting Key=\"Screen.WindowSize\" Value=\"" +
                                           std::to_string(kWidth) + ";" + std::to_string(kHeight) +
                                           "\"/>\n</Settings>\n");
    // Far more updates than the way to "Quit" takes; seeded and one update a frame, so a
    // busy machine neither stretches the walk nor slips a press into the next screen.
    const int updates = 4 * kUpdates;
    const RunResult run =
        Run("-fixedstep -seed 20261215 -set Screen.VSync 0 -quitafter " + std::to_string(updates) +
            test::DrawOnlyCaptured(kFramesPerImage) + " -presskey " + kQuitKeys + " " + std::to_string(kUpdatesPerPress));
    ASSERT_EQ(run.status, 0) << run.output;

    // It ended soon after the ninth press, on the menu, without going in game.
    const std::vector<fs::path> images = SortedCaptures(m_user / "Captures");
    EXPECT_LE(images.size(), static_cast<size_t>(11 * kUpdatesPerPress / kFramesPerImage));
    const std::vector<std::array<int, 3>> states = StateHues(images, test::CaptureStatus::NotDrawn);
    EXPECT_EQ(states.size(), 5u) << "Logos, GamepadInfo, SaveInfo, Intro and Menus";
    // The exit sequence ran: the settings were saved.
    EXPECT_NE(ReadText(m_user / "settings.xml").find("Key=\"Version\""), std::string::npos);
}

TEST_F(QuillmarchSmokeTest, GoesOnWithoutAnAudioDevice)
{
    // The sound library finds no device to open.
    const test::ScopedEnvironmentVariable noDevice("ALSOFT_DRIVERS", "no-such-driver");
    const RunResult run = Run("-quitafter 30");
    EXPECT_EQ(run.status, 0) << run.output;
}

TEST_F(QuillmarchSmokeTest, DamagedProgressFileDoesNotStopTheStart)
{
    WriteText(m_user / "progress.dat", "torn in the middle of a write");
    const RunResult run = Run("-quitafter 30");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(ReadText(m_user / "progress.dat.damaged"), "torn in the middle of a write");
    EXPECT_FALSE(fs::exists(m_user / "progress.dat"));
}

TEST_F(QuillmarchSmokeTest, GlInfoPrintsTheReportAndStartsNothingElse)
{
    const RunResult run = Run("-set Screen.VSync 0 -glinfo -quitafter 1");
    ASSERT_EQ(run.status, 0) << run.output;
    for (const char* line : {"OpenGL Info\n", "\nOpenGL vendor: ", "\nOpenGL renderer: ", "\nOpenGL version: ",
                             "\nGLSL version: ", "\nMax texture size: ", "\nGL_ARB_framebuffer_object supported: ",
                             "\nGL_EXT_framebuffer_object supported: "}) {
        EXPECT_NE(run.output.find(line), std::string::npos) << line << " in\n" << run.output;
    }
    EXPECT_TRUE(fs::is_empty(m_user));
}

TEST_F(QuillmarchSmokeTest, MissingRequiredFileEndsWithTheErrorDialog)
{
    fs::remove(m_resources / "Bundle" / "Definitions" / "framework_constants.xml");
    const RunResult run = Run("-quitafter 30");
    EXPECT_EQ(run.status, 255) << run.output;
    EXPECT_NE(run.output.find("Quillmarch Tarvo\nError while loading: Could not read file "
                              "Definitions/framework_constants.xml\n\nPlease verify game cache integrity."),
              std::string::npos)
        << run.output;
    // A fatal error saves no settings.
    EXPECT_FALSE(fs::exists(m_user / "settings.xml"));
}

TEST_F(QuillmarchSmokeTest, MissingLateDefinitionFileEndsWithTheErrorDialog)
{
    // Read on the worker once the menus are reached; reported like a start-up file.
    fs::remove(m_resources / "Bundle" / "Definitions" / "constants.xml");
    const RunResult run = Run("-set Screen.VSync 0 -quitafter " + std::to_string(kUpdates) + " -presskey Key.Return " +
                              std::to_string(kUpdatesPerPress));
    EXPECT_EQ(run.status, 255) << run.output;
    EXPECT_NE(run.output.find("Quillmarch Tarvo\nError while loading: Could not read file "
                              "Definitions/constants.xml\n\nPlease verify game cache integrity."),
              std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("Definition group 3 loaded"), std::string::npos) << run.output;
}

TEST_F(QuillmarchSmokeTest, AnimationMachineThatCannotBeBuiltEndsWithTheErrorDialog)
{
    // Its state nests a machine the file does not have: a data error of the group-3 job.
    WriteText(m_resources / "Bundle" / "Definitions" / "animations.xml",
              "<Animations><Animation><Name>door</Name><InitialState>Closed</InitialState>"
              "<State Name=\"Closed\" Machine=\"nowhere\"/></Animation></Animations>\n");
    const RunResult run = Run("-set Screen.VSync 0 -quitafter " + std::to_string(kUpdates) + " -presskey Key.Return " +
                              std::to_string(kUpdatesPerPress));
    EXPECT_EQ(run.status, 255) << run.output;
    EXPECT_NE(run.output.find("zov::unordered_map::at: no animation machine 'nowhere'"), std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("Definition group 3 loaded"), std::string::npos) << run.output;
}

} // namespace
} // namespace zov
