// A new player's first voyage in the real program, from an empty user folder and with no
// debug switch, played by the scripted inputs of new_player.inputs: the front end, a new
// profile and difficulty, the map console by a click, the bar (a hire by E and a purchase),
// the console by E, the hauler reached through the map with the crew it takes and won by
// mouse (a shot that drops a raider, then walks into the evacuation zone), its summary,
// then the Listening Post with all three aboard, abandoned from the pause menu: a defeat
// that brings the crew home with the money the question named. Two more runs of the same
// inputs stop after the bar and after the hauler, so their slots show those stages; a
// last run loads the voyage's slot and goes on.

#include "Persistent.h"
#include "ScriptedMission.h"
#include "SmokeCaptures.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace zov {
namespace {

namespace fs = std::filesystem;

constexpr int kWidth = test::kScriptWidth;
constexpr int kHeight = test::kScriptHeight;
constexpr int kFramesPerImage = 20;
// The sample map's nodes of the hauler, the first mission, and of the Listening Post.
constexpr int32_t kHaulerNode = 2;
constexpr int32_t kPostNode = 11;

// The dark ink of the HUD's plates, which the world and the space behind never show.
bool IsPlateInk(int r, int g, int b)
{
    return r < 20 && g < 20 && b >= 16 && b < 30 && b >= r + 6 && b >= g + 6;
}

// Where the HUD's plates stand over the world: the mini-map's at the top right (always
// shown, so the probe is seen to find a plate), and the strip along the top and the
// banner's plate at the top centre, which must not show unless they carry something.
constexpr test::PixelBox kMiniMap{256, 4, 316, 46};
constexpr test::PixelBox kTopStrip{0, 0, 250, 12};
constexpr test::PixelBox kTopCentre{100, 0, 220, 30};

const std::vector<std::string> kWholeCrew = {"crew_robot", "drifter", "marlow"};

std::vector<std::string> CrewNames(const Persistent& campaign)
{
    std::vector<std::string> names;
    for (const auto& [name, member] : campaign.GetCrewRoster().GetMembers()) {
        names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

using QuillmarchNewPlayerTest = test::ScriptedMissionTest;

TEST_F(QuillmarchNewPlayerTest, PlaysANewVoyageWithoutDebugSwitchesThroughAWinAnAbandonAndAReload)
{
    const fs::path smoke = test::SourceDir() / "Tests" / "Smoke";
    const fs::path script = smoke / "new_player.inputs";
    // The crew is home and has saved a while after the abandon's answer.
    const int updates = test::LastScriptedUpdate(script) + 700;
    ASSERT_GT(updates, 700) << script;
    const int purchase = test::ScriptedInputsAfter(script, "# The purchase", 2).back().update;
    ASSERT_GT(purchase, 0) << script;
    // The hauler's crew is home and saved before the console is used again.
    const int postConsole = test::ScriptedInputAfter(script, "# The console again").update;
    ASSERT_GT(postConsole, purchase) << script;
    const std::string arguments = "-fixedstep -seed 5 -inputscript '" + script.string() + "' -quitafter ";

    // The whole voyage, drawing only the frames it captures, and beside it the same inputs
    // stopped once the bar's purchase is saved and once the crew is home from the hauler.
    const auto undrawn = [&](int quitAfter) {
        return arguments + std::to_string(quitAfter) + " -drawevery " + std::to_string(test::kUndrawnUpdates);
    };
    test::QuillmarchRun atBar;
    test::QuillmarchRun won;
    std::thread bar([&] { atBar = Run("bar", undrawn(purchase + 200)); });
    std::thread afterHauler([&] { won = Run("won", undrawn(postConsole - 10)); });
    const test::QuillmarchRun voyage =
        Run("voyage", arguments + std::to_string(updates) + test::DrawOnlyCaptured(kFramesPerImage));
    bar.join();
    afterHauler.join();
    ASSERT_EQ(voyage.status, 0) << voyage.output;
    ASSERT_EQ(atBar.status, 0) << atBar.output;
    ASSERT_EQ(won.status, 0) << won.output;
    // Every line of the script was read, and every action it names had a key or button.
    EXPECT_EQ(voyage.output.find("Input script"), std::string::npos) << voyage.output;

    // After the bar: the drifter hired for 120 and a ration tin bought for 40 out of the
    // new campaign's 200 (the guard's price was refused), and the bar counts both.
    {
        const std::string slot = test::ReadFileBytes(m_root / "bar" / "savegame_000.dat");
        ASSERT_FALSE(slot.empty()) << atBar.output;
        const std::unique_ptr<Persistent> campaign = test::ReadSlotCampaign(m_root / "Resources", slot);
        EXPECT_EQ(CrewNames(*campaign), kWholeCrew);
        EXPECT_NE(campaign->GetInventory().GetCrewList().FindId("drifter"), 0);
        EXPECT_EQ(campaign->GetInventory().GetItemList().CountName("ration_tin"), 1);
        EXPECT_EQ(campaign->GetMoney(), 40);
        const auto location = campaign->GetLocations().find("encounter_bar");
        ASSERT_NE(location, campaign->GetLocations().end());
        EXPECT_TRUE(location->second.m_visited);
        EXPECT_EQ(campaign->GetReputationTotal(), 0);
    }

    const std::vector<fs::path> images = test::SortedCaptures(m_root / "voyage" / "Captures");
    ASSERT_GE(images.size(), static_cast<size_t>(updates / kFramesPerImage - 1)) << voyage.output;
    const auto image = [&images](int update) { return test::CaptureAt(images, update, kFramesPerImage); };
    constexpr test::PixelBox kWhole{0, 0, kWidth, kHeight};

    // The hire by E: the captain stands on the drifter's tile with no talk on screen; E
    // starts the talk that ends in the hire.
    const int hire = test::ScriptedInputAfter(script, "# The hire").update;
    ASSERT_GT(hire, kFramesPerImage) << script;
    EXPECT_EQ(test::PixelsIn(image(hire - kFramesPerImage), kWhole, test::IsTalkBeige), 0)
        << image(hire - kFramesPerImage);
    EXPECT_GT(test::PixelsIn(image(hire + kFramesPerImage), kWhole, test::IsTalkBeige), 1000)
        << image(hire + kFramesPerImage) << ": E did not start the hire's talk";

    // The console by a click: the map shows before the click on the bar's node.
    const int barNode = test::ScriptedInputAfter(script, "# The bar's node").update;
    ASSERT_GT(barNode, kFramesPerImage) << script;
    EXPECT_GT(test::PixelsIn(image(barNode - kFramesPerImage), kWhole, test::IsMissionMarkerRed), 5)
        << image(barNode - kFramesPerImage) << ": the click on the console did not open the map";

    // The console by E: before the key the captain stands on his deck, lit; after it the
    // map shows its mission markers and no deck.
    const int consoleKey = test::ScriptedInputAfter(script, "# The console by E").update;
    ASSERT_GT(consoleKey, kFramesPerImage) << script;
    EXPECT_GT(test::PixelsIn(image(consoleKey - kFramesPerImage), kWhole, test::IsTileGreen), 300)
        << image(consoleKey - kFramesPerImage);
    EXPECT_GT(test::PixelsIn(image(consoleKey + 3 * kFramesPerImage), kWhole, test::IsMissionMarkerRed), 5)
        << image(consoleKey + 3 * kFramesPerImage) << ": E did not open the map";
    EXPECT_LT(test::PixelsIn(image(consoleKey + 3 * kFramesPerImage), kWhole, test::IsTileGreen), 50)
        << image(consoleKey + 3 * kFramesPerImage);

    // The crew strip shows a full health bar under each member who came: in the hauler's
    // first turn the robot's and no third, in the post's first turn all three, the third
    // slot's member among them.
    const auto healthBarsShown = [&image](int update) {
        std::vector<bool> shown;
        for (const int left : {4, 20, 36}) {
            shown.push_back(test::PixelsIn(image(update), {left, 150, left + 15, kHeight}, test::IsHealthGreen) > 10);
        }
        return shown;
    };
    const int walk = test::ScriptedInputAfter(script, "# The walk").update;
    ASSERT_GT(walk, kFramesPerImage) << script;
    const std::vector<bool> firstTurn = healthBarsShown(walk - kFramesPerImage);
    EXPECT_TRUE(firstTurn[1]) << image(walk - kFramesPerImage);
    EXPECT_FALSE(firstTurn[2]) << image(walk - kFramesPerImage);
    const int abandon = test::ScriptedInputAfter(script, "# The abandon").update;
    ASSERT_GT(abandon, kFramesPerImage) << script;
    EXPECT_EQ(healthBarsShown(abandon - 5 * kFramesPerImage), (std::vector<bool>{true, true, true}))
        << image(abandon - 5 * kFramesPerImage) << ": not all three boarded the post";

    // The mouse's shot landed: the raider it hit went down, which met the objective, and the
    // summary counts the objective's stars.
    const int summary = test::ScriptedInputAfter(script, "# The summary").update;
    ASSERT_GT(summary, kFramesPerImage) << script;
    EXPECT_GT(test::PixelsIn(image(summary - kFramesPerImage), kWhole, test::IsStarGold), 500)
        << image(summary - kFramesPerImage) << ": no summary with stars";

    // The cards a new player reads: how boarding works as the ship sets off, how turns are
    // taken at the first turn; each shows until the player closes it.
    constexpr test::PixelBox kCard{kWidth / 4, kHeight / 8, kWidth * 3 / 4, kHeight * 3 / 4};
    for (const auto& [label, presses] : {std::pair{"# The boarding card", 1}, std::pair{"# The turns card", 3}}) {
        const std::vector<test::ScriptedInput> inputs = test::ScriptedInputsAfter(script, label, presses);
        ASSERT_EQ(inputs.size(), static_cast<size_t>(presses)) << label;
        const fs::path shown = image(inputs.front().update - kFramesPerImage);
        const fs::path closed = image(inputs.back().update + 2 * kFramesPerImage);
        EXPECT_GT(test::PixelsIn(shown, kCard, test::IsBriefingNavy), 4000) << shown << ": no card (" << label << ")";
        EXPECT_LT(test::PixelsIn(closed, kCard, test::IsBriefingNavy), 4000) << closed << ": the card stays";
    }

    // No empty plate over the world: at home, in the bar, at the console and in tactics
    // the mini-map's plate shows, the top strip and the banner's place stay clear.
    const int move = test::ScriptedInputAfter(script, "# The move").update;
    for (const int update : {hire - 2 * kFramesPerImage, purchase + 5 * kFramesPerImage, consoleKey - kFramesPerImage,
                             walk - kFramesPerImage, move - kFramesPerImage, move + 10 * kFramesPerImage,
                             postConsole - 5 * kFramesPerImage, updates - kFramesPerImage}) {
        const fs::path frame = image(update);
        EXPECT_GT(test::PixelsIn(frame, kMiniMap, IsPlateInk), 1000) << frame << ": no mini-map";
        EXPECT_EQ(test::PixelsIn(frame, kTopStrip, IsPlateInk), 0) << frame << ": an empty strip at the top";
        EXPECT_EQ(test::PixelsIn(frame, kTopCentre, IsPlateInk), 0) << frame << ": an empty plate at the top";
    }

    // After the hauler: won, with the whole crew, the tin and the reputation of its stars.
    {
        const std::string slot = test::ReadFileBytes(m_root / "won" / "savegame_000.dat");
        ASSERT_FALSE(slot.empty()) << won.output;
        const std::unique_ptr<Persistent> campaign = test::ReadSlotCampaign(m_root / "Resources", slot);
        EXPECT_EQ(CrewNames(*campaign), kWholeCrew);
        EXPECT_EQ(campaign->GetMoney(), 40);
        EXPECT_EQ(campaign->GetReputationTotal(), 10);
        EXPECT_EQ(campaign->GetCurrentNode(), kHaulerNode);
        const auto location = campaign->GetLocations().find("encounter_first");
        ASSERT_NE(location, campaign->GetLocations().end());
        EXPECT_EQ(location->second.m_bestReputation, 10);
    }

    // The abandon: the crew is home, on its lit deck, and no longer in tactics.
    const fs::path home = image(updates - kFramesPerImage);
    EXPECT_GT(test::PixelsIn(home, kWhole, test::IsTileGreen), 300) << home;
    EXPECT_EQ(test::PixelsIn(home, {0, 150, 60, kHeight}, test::IsHealthGreen), 0) << home << ": still in tactics";

    // The slot after the defeat: the coin the question named ("You keep 30 coin": three
    // quarters of the 40), the whole crew and the tin kept, the hauler's reputation kept,
    // the post visited and not won.
    const std::string slot = test::ReadFileBytes(m_root / "voyage" / "savegame_000.dat");
    ASSERT_FALSE(slot.empty()) << voyage.output;
    {
        const std::unique_ptr<Persistent> campaign = test::ReadSlotCampaign(m_root / "Resources", slot);
        EXPECT_EQ(campaign->GetMoney(), 30);
        EXPECT_EQ(CrewNames(*campaign), kWholeCrew);
        EXPECT_EQ(campaign->GetInventory().GetItemList().CountName("ration_tin"), 1);
        EXPECT_EQ(campaign->GetCurrentNode(), kPostNode);
        EXPECT_EQ(campaign->GetReputationTotal(), 10);
        const auto location = campaign->GetLocations().find("encounter_fixed");
        ASSERT_NE(location, campaign->GetLocations().end());
        EXPECT_TRUE(location->second.m_visited);
        EXPECT_EQ(location->second.m_bestReputation, 0);
        // Read once, the cards are not shown again in this voyage.
        EXPECT_TRUE(campaign->GetShownPopupNames().contains("card_boarding"));
        EXPECT_TRUE(campaign->GetShownPopupNames().contains("card_turns"));
    }

    // The slot loads and the voyage goes on: the captain uses the console and the map opens.
    const fs::path reload = smoke / "new_player_reload.inputs";
    const int reloadUpdates = test::LastScriptedUpdate(reload) + 300;
    fs::remove_all(m_root / "voyage" / "Captures");
    const auto [status, output] =
        Run("voyage", "-fixedstep -seed 5 -set Game.LoadSaveGame 1 -quitafter " + std::to_string(reloadUpdates) +
                          test::DrawOnlyCaptured(kFramesPerImage) + " -inputscript '" + reload.string() + "'");
    ASSERT_EQ(status, 0) << output;
    EXPECT_NE(output.find("World loaded from savegame_000.dat\n"), std::string::npos) << output;
    EXPECT_EQ(output.find("Input script"), std::string::npos) << output;
    const std::vector<fs::path> reloaded = test::SortedCaptures(m_root / "voyage" / "Captures");
    const fs::path map = test::CaptureAt(reloaded, test::ScriptedInputAfter(reload, "# The console").update + 200,
                                         kFramesPerImage);
    EXPECT_GT(test::PixelsIn(map, kWhole, test::IsMissionMarkerRed), 5) << map << ": no map";
    EXPECT_LT(test::PixelsIn(map, kWhole, test::IsTileGreen), 50) << map;
    const std::unique_ptr<Persistent> again =
        test::ReadSlotCampaign(m_root / "Resources", test::ReadFileBytes(m_root / "voyage" / "savegame_000.dat"));
    EXPECT_EQ(again->GetMoney(), 30);
    EXPECT_EQ(CrewNames(*again), kWholeCrew);
}

} // namespace
} // namespace zov
