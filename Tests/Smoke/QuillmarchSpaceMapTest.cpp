// The first trip on the space map in the real program, played by the scripted inputs of
// space_map.inputs from a fixed seed: a new campaign begins aboard the player's ship, the
// captain uses the map console, the map opens at the start node, a click sends the ship
// to the hauler's node and the hauler's briefing lists its objectives. A second run loads
// the slot and opens the map again with the ship on that node.

#include "Persistent.h"
#include "ScriptedMission.h"
#include "SmokeCaptures.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

namespace fs = std::filesystem;

constexpr int kWidth = test::kScriptWidth;
constexpr int kHeight = test::kScriptHeight;
constexpr int kFramesPerImage = 20;
// The sample map's node ids.
constexpr int32_t kStartNode = 1;
constexpr int32_t kHaulerNode = 2;

using QuillmarchSpaceMapTest = test::ScriptedMissionTest;

TEST_F(QuillmarchSpaceMapTest, TravelsFromTheConsoleToTheBriefingAndTheSlotKeepsTheNode)
{
    const fs::path script = test::SourceDir() / "Tests" / "Smoke" / "space_map.inputs";
    // Soon after the loadout opens.
    const int updates = test::LastScriptedUpdate(script) + 100;
    ASSERT_GT(updates, 100) << script;
    const auto [status, output] = Run("trip", "-fixedstep -seed 1 -quitafter " + std::to_string(updates) +
                                                  test::DrawOnlyCaptured(kFramesPerImage) +
                                                  " -inputscript '" + script.string() + "'");
    ASSERT_EQ(status, 0) << output;
    EXPECT_EQ(output.find("Input script"), std::string::npos) << output;
    const std::vector<fs::path> images = test::SortedCaptures(m_root / "trip" / "Captures");
    ASSERT_GE(images.size(), static_cast<size_t>(updates / kFramesPerImage - 1)) << output;

    // Between the talk and the click the map shows, centred on the ship at the start: the
    // hauler's marker lies right of the middle, and no deck of the ship is drawn.
    constexpr test::PixelBox kMiddle{kWidth * 7 / 16, 0, kWidth * 9 / 16, kHeight};
    constexpr test::PixelBox kRight{kWidth * 9 / 16, 0, kWidth, kHeight};
    constexpr test::PixelBox kWhole{0, 0, kWidth, kHeight};
    const fs::path map = test::CaptureAt(images, 1660, kFramesPerImage);
    EXPECT_GT(test::PixelsIn(map, kRight, test::IsMissionMarkerRed), 5) << map << ": no hauler's node";
    EXPECT_EQ(test::PixelsIn(map, kMiddle, test::IsMissionMarkerRed), 0) << map;
    EXPECT_LT(test::PixelsIn(map, kWhole, test::IsTileGreen), 50) << map << ": the ship's deck, not the map";
    // The briefing covers the middle with its objectives and text panels.
    constexpr test::PixelBox kPanels{kWidth / 4, kHeight / 3, kWidth * 3 / 4, kHeight / 2};
    const fs::path briefing = test::CaptureAt(images, 2060, kFramesPerImage);
    EXPECT_GT(test::PixelsIn(briefing, kPanels, test::IsBriefingNavy), 2500) << briefing << ": no briefing";
    EXPECT_LT(test::PixelsIn(map, kPanels, test::IsBriefingNavy), 500) << map;

    // The ship's arrival was saved: the slot's campaign stands at the hauler's node.
    const std::string slot = test::ReadFileBytes(m_root / "trip" / "savegame_000.dat");
    ASSERT_FALSE(slot.empty()) << output;
    const std::unique_ptr<Persistent> campaign = test::ReadSlotCampaign(m_root / "Resources", slot);
    EXPECT_EQ(campaign->GetCurrentNode(), kHaulerNode) << "not the start node " << kStartNode;

    // A run from the slot opens the map on the ship, now at the hauler's node: its marker
    // sits in the middle.
    const fs::path reload = test::SourceDir() / "Tests" / "Smoke" / "space_map_reload.inputs";
    fs::remove_all(m_root / "trip" / "Captures");
    const auto [reloadStatus, reloadOutput] =
        Run("trip", "-fixedstep -seed 1 -set Game.LoadSaveGame 1 -quitafter 1400" + test::DrawOnlyCaptured(kFramesPerImage) +
                        " -inputscript '" + reload.string() + "'");
    ASSERT_EQ(reloadStatus, 0) << reloadOutput;
    EXPECT_NE(reloadOutput.find("World loaded from savegame_000.dat\n"), std::string::npos) << reloadOutput;
    EXPECT_EQ(reloadOutput.find("Input script"), std::string::npos) << reloadOutput;
    const std::vector<fs::path> reloaded = test::SortedCaptures(m_root / "trip" / "Captures");
    const fs::path again = test::CaptureAt(reloaded, 1360, kFramesPerImage);
    EXPECT_GT(test::PixelsIn(again, kMiddle, test::IsMissionMarkerRed), 5) << again << ": the ship is elsewhere";
    EXPECT_EQ(test::PixelsIn(again, kRight, test::IsMissionMarkerRed), 0) << again;
}

} // namespace
} // namespace zov
