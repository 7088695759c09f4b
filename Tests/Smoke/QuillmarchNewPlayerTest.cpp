// A new player's first voyage in the real program, from an empty user folder and with no
// debug switch, played by the scripted inputs of new_player.inputs: the front end, a new
// profile and difficulty, the map console by a click, the bar (a hire and a purchase),
// the console by E, the hauler reached through the map with the crew it takes, an attack
// and a walk by mouse, then the mission abandoned from the pause menu: a defeat that
// brings the crew home with the money the question named. A second run stops after the
// bar, so its slot shows that stage; a last run loads the voyage's slot and goes on.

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
// The sample map's node of the hauler, the first mission.
constexpr int32_t kHaulerNode = 2;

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

TEST_F(QuillmarchNewPlayerTest, PlaysANewVoyageWithoutDebugSwitchesThroughAnAbandonAndAReload)
{
    const fs::path smoke = test::SourceDir() / "Tests" / "Smoke";
    const fs::path script = smoke / "new_player.inputs";
    // The crew is home and has saved a while after the abandon's answer.
    const int updates = test::LastScriptedUpdate(script) + 700;
    ASSERT_GT(updates, 700) << script;
    const int purchase = test::ScriptedInputsAfter(script, "# The purchase", 2).back().update;
    ASSERT_GT(purchase, 0) << script;
    const std::string arguments = "-fixedstep -seed 5 -inputscript '" + script.string() + "' -quitafter ";

    // The whole voyage, drawing only the frames it captures, and beside it the same inputs
    // stopped once the bar's purchase is saved.
    test::QuillmarchRun atBar;
    std::thread bar([&] {
        atBar = Run("bar", arguments + std::to_string(purchase + 200) + " -drawevery " +
                               std::to_string(test::kUndrawnUpdates));
    });
    const test::QuillmarchRun voyage =
        Run("voyage", arguments + std::to_string(updates) + test::DrawOnlyCaptured(kFramesPerImage));
    bar.join();
    ASSERT_EQ(voyage.status, 0) << voyage.output;
    ASSERT_EQ(atBar.status, 0) << atBar.output;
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

    // The console by a click: the map shows before the click on the bar's node.
    constexpr test::PixelBox kWhole{0, 0, kWidth, kHeight};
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

    // The crew strip in the first turn shows the two who came, with full health bars.
    constexpr test::PixelBox kCrewStrip{0, kHeight * 5 / 6, kWidth * 3 / 16, kHeight};
    const int attack = test::ScriptedInputAfter(script, "# The attack").update;
    ASSERT_GT(attack, 0) << script;
    EXPECT_GT(test::PixelsIn(image(attack), kCrewStrip, test::IsHealthGreen), 20) << image(attack);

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
    const int hire = test::ScriptedInputAfter(script, "# The hire").update;
    const int walk = test::ScriptedInputAfter(script, "# The walk").update;
    for (const int update : {hire - 2 * kFramesPerImage, purchase + 5 * kFramesPerImage, consoleKey - kFramesPerImage,
                             attack - kFramesPerImage, walk + 10 * kFramesPerImage, updates - kFramesPerImage}) {
        const fs::path frame = image(update);
        EXPECT_GT(test::PixelsIn(frame, kMiniMap, IsPlateInk), 1000) << frame << ": no mini-map";
        EXPECT_EQ(test::PixelsIn(frame, kTopStrip, IsPlateInk), 0) << frame << ": an empty strip at the top";
        EXPECT_EQ(test::PixelsIn(frame, kTopCentre, IsPlateInk), 0) << frame << ": an empty plate at the top";
    }

    // The abandon: the crew is home, on its lit deck, and no longer in tactics.
    const fs::path home = image(updates - kFramesPerImage);
    EXPECT_GT(test::PixelsIn(home, kWhole, test::IsTileGreen), 300) << home;
    EXPECT_EQ(test::PixelsIn(home, kCrewStrip, test::IsHealthGreen), 0) << home << ": still in tactics";

    // The slot after the defeat: the coin the question named ("You keep 30 coin": three
    // quarters of the 40), the whole crew and the tin kept, the hauler visited and not won.
    const std::string slot = test::ReadFileBytes(m_root / "voyage" / "savegame_000.dat");
    ASSERT_FALSE(slot.empty()) << voyage.output;
    {
        const std::unique_ptr<Persistent> campaign = test::ReadSlotCampaign(m_root / "Resources", slot);
        EXPECT_EQ(campaign->GetMoney(), 30);
        EXPECT_EQ(CrewNames(*campaign), kWholeCrew);
        EXPECT_EQ(campaign->GetInventory().GetItemList().CountName("ration_tin"), 1);
        EXPECT_EQ(campaign->GetCurrentNode(), kHaulerNode);
        EXPECT_EQ(campaign->GetReputationTotal(), 0);
        const auto location = campaign->GetLocations().find("encounter_first");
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
