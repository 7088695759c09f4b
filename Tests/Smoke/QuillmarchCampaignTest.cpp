// The sample campaign in the real program, from the logos to the main menu's exit: the
// first mission (first_mission.inputs), then campaign.inputs: the map console, the fixed
// mission fought and evacuated, the bar, the sector's way out, the citadel's raid, then the
// finale, the credits, the voyage log and the new-voyage offer. Two runs go side by side
// with one seed and one script, and both must write the same slot.

#include "Persistent.h"
#include "ScriptedMission.h"
#include "SmokeCaptures.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

namespace fs = std::filesystem;

constexpr int kWidth = test::kScriptWidth;
constexpr int kHeight = test::kScriptHeight;
constexpr int kFramesPerImage = 20;

using QuillmarchCampaignTest = test::ScriptedMissionTest;

TEST_F(QuillmarchCampaignTest, PlaysTheSampleCampaignFromTheLogosToItsExitTwiceToTheSameSlot)
{
    const fs::path smoke = test::SourceDir() / "Tests" / "Smoke";
    const fs::path campaign = smoke / "campaign.inputs";
    const fs::path script = test::WriteWholeCampaignScript(m_root);
    const int updates = test::LastScriptedUpdate(script) + 600;
    ASSERT_GT(updates, 600) << script;
    const std::string arguments = "-fixedstep -seed 19 -set Debug.SetEncounter encounter_first -quitafter " +
                                  std::to_string(updates) + " -inputscript '" + script.string() + "'";

    const auto start = std::chrono::steady_clock::now();
    const auto [first, second] = RunTwiceSideBySide(arguments, kFramesPerImage);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::cout << "Two side-by-side runs of the campaign took " << seconds << " s\n";
    RecordProperty("WallSeconds", std::to_string(static_cast<int>(seconds)));
    ASSERT_EQ(first.status, 0) << first.output;
    ASSERT_EQ(second.status, 0) << second.output;
    EXPECT_EQ(first.output.find("Input script"), std::string::npos) << first.output;

    const std::vector<fs::path> images = test::SortedCaptures(m_root / "first" / "Captures");
    const auto image = [&images](int update) { return test::CaptureAt(images, update, kFramesPerImage); };
    // The program ended by the main menu's exit, well before its bound.
    ASSERT_GT(images.size(), static_cast<size_t>(updates / kFramesPerImage / 2)) << first.output;
    EXPECT_LT(images.size(), static_cast<size_t>((updates - 300) / kFramesPerImage)) << "no exit";

    // Both missions' summaries, and the voyage log's rating icons, in gold across the middle.
    constexpr test::PixelBox kMiddle{kWidth / 4, kHeight / 8, kWidth * 3 / 4, kHeight * 7 / 8};
    for (const char* label : {"# The fixed mission's summary", "# The raid's summary", "# The voyage log"}) {
        const int update = test::ScriptedInputAfter(campaign, label).update;
        ASSERT_GT(update, kFramesPerImage) << label;
        EXPECT_GT(test::PixelsIn(image(update - kFramesPerImage), kMiddle, test::IsStarGold), 100)
            << image(update - kFramesPerImage) << ": nothing gold before \"" << label << "\"";
    }

    // Both runs wrote the same slot, byte for byte.
    const std::string slot = test::ReadFileBytes(m_root / "first" / "savegame_000.dat");
    ASSERT_FALSE(slot.empty()) << first.output;
    EXPECT_TRUE(test::ReadFileBytes(m_root / "second" / "savegame_000.dat") == slot)
        << "two runs with one seed and one script wrote different slots";
    // It holds the whole voyage: every location met, each mission won with all it offers
    // (the bar's reputation comes from hiring and buying, which this walk leaves out), and
    // the ship in the citadel's territory.
    const std::unique_ptr<Persistent> record = test::ReadSlotCampaign(m_root / "Resources", slot);
    EXPECT_EQ(record->GetCurrentTerritory(), "citadel_territory");
    // It is finished, and the profile's next start builds a new-game-plus voyage from it.
    EXPECT_TRUE(record->IsCampaignComplete());
    EXPECT_TRUE(record->IsNewCampaign());
    EXPECT_TRUE(record->IsNewGamePlus());
    for (const char* encounter : {"encounter_first", "encounter_fixed", "encounter_bar", "encounter_citadel"}) {
        const auto location = record->GetLocations().find(encounter);
        ASSERT_NE(location, record->GetLocations().end()) << encounter;
        EXPECT_TRUE(location->second.m_visited) << encounter;
        if (std::string(encounter) != "encounter_bar") {
            EXPECT_GT(location->second.m_bestReputation, 0) << encounter;
            EXPECT_EQ(location->second.m_bestReputation, location->second.m_attainableReputation) << encounter;
        }
    }
}

} // namespace
} // namespace zov
