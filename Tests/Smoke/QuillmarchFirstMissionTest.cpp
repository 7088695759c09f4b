// The first whole mission in the real program, played by the scripted inputs of
// first_mission.inputs from a fixed seed with the encounter request set. Two runs go side
// by side with the same seed and inputs: the first is checked stage by stage through its
// output and captured frames, both must write the same slot however long the worker takes
// for the game's build and the encounter switch, and a third run loads that slot.

#include "Persistent.h"
#include "ScriptedMission.h"
#include "SmokeCaptures.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <unordered_set>
#include <utility>
#include <string>
#include <vector>

namespace zov {
namespace {

namespace fs = std::filesystem;

constexpr int kWidth = test::kScriptWidth;
constexpr int kHeight = test::kScriptHeight;
constexpr int kFramesPerImage = 20;
// The id of the mission's node beyond the first one (node_fixed) in the sector's map.
constexpr int32_t kFixedMissionNode = 11;

using QuillmarchFirstMissionTest = test::ScriptedMissionTest;

TEST_F(QuillmarchFirstMissionTest, PlaysFromTheScriptedInputsAndReplaysToTheSameSlot)
{
    const fs::path script = test::SourceDir() / "Tests" / "Smoke" / "first_mission.inputs";
    // A bound on the whole mission: the runs go on after the script's last input until
    // the crew is home and has saved.
    const int updates = test::LastScriptedUpdate(script) + 200;
    ASSERT_GT(updates, 200) << script;
    // The physics debug drawing outlines the ships in pure red for the frame checks.
    const std::string mission = "-fixedstep -seed 19 -set Debug.SetEncounter encounter_first -debugtoggle physics "
                                "-quitafter " +
                                std::to_string(updates) + " -inputscript '" + script.string() + "'";
    // The fixed step ties every timer to the updates, and the fixed seed holds every job
    // to the update that posted it.
    const auto [first, second] = RunTwiceSideBySide(mission, kFramesPerImage);
    ASSERT_EQ(first.status, 0) << first.output;
    ASSERT_EQ(second.status, 0) << second.output;
    // Every line of the script was read, and every action it names had a key or button
    // when it came due.
    EXPECT_EQ(first.output.find("Input script"), std::string::npos) << first.output;
    EXPECT_NE(first.output.find("Debug toggle raised: physics\n"), std::string::npos) << first.output;

    // The scripted menu actions went from Logos through the sample menu into the game,
    // which built the world and saved it into the slot.
    const std::vector<fs::path> images = test::SortedCaptures(m_root / "first" / "Captures");
    const std::vector<std::array<int, 3>> states =
        test::StateHues(images, kWidth, kHeight, test::CaptureStatus::NotDrawn);
    ASSERT_GE(states.size(), 6u) << first.output;

    // After the menus the player's ship shows alone, then the encounter's ship comes in
    // and docks beside it: the outlines reach over more rows.
    const auto firstShip = std::find_if(images.begin(), images.end(),
                                        [](const fs::path& image) { return test::WidestRedRow(image) >= kWidth / 4; });
    ASSERT_NE(firstShip, images.end()) << first.output;
    const int aloneRows = test::RedRowCount(*firstShip);
    const auto image = [&images](int update) { return test::CaptureAt(images, update, kFramesPerImage); };
    // The two stand docked a while before the captain's parting line ends: the image
    // midway between the docking and the player's ship casting off.
    const test::ScriptedInput partingLine = test::ScriptedInputAfter(script, "# The parting line");
    ASSERT_GT(partingLine.update, 5 * kFramesPerImage) << script;
    const fs::path docked = image(partingLine.update - 5 * kFramesPerImage);
    EXPECT_GT(test::RedRowCount(docked), aloneRows * 3 / 2) << *firstShip << " " << docked;
    // The crew boards and the player's ship casts off: the view on the crew no longer
    // shows its hull, docked at the left, and the boarded ship holds still.
    constexpr int kDockedSide = kWidth / 3;
    EXPECT_GT(test::RedPixelsLeftOf(docked, kDockedSide), 0) << docked;
    // Under the outlines the world is drawn lit: floor tiles and hull on both ships,
    // the player's docked at the left and the encounter's beside it.
    const test::PixelBox sides[] = {{0, 0, kDockedSide, kHeight}, {kDockedSide, 0, kWidth, kHeight}};
    for (const test::PixelBox& side : sides) {
        EXPECT_GT(test::PixelsIn(docked, side, test::IsTileGreen), 300) << docked << " from x " << side.left;
        EXPECT_GT(test::PixelsIn(docked, side, test::IsHullGrey), 200) << docked << " from x " << side.left;
    }
    // The images about the player's first click show it (the ship leaves a little
    // before it).
    const test::ScriptedInput firstClick = test::ScriptedInputAfter(script, "# The robot's turn");
    const size_t boarded = static_cast<size_t>(firstClick.update / kFramesPerImage);
    ASSERT_GE(boarded, 1u) << script;
    ASSERT_LT(boarded, images.size());
    // Before the robot steps in, the fog of war lies black over the rooms nobody has seen.
    EXPECT_GT(test::PixelsIn(images[boarded - 1], test::RedOutlineBox(images[boarded - 1]), test::IsFogBlack), 200)
        << images[boarded - 1];
    for (size_t i = boarded - 1; i <= boarded; ++i) {
        EXPECT_EQ(test::RedPixelsLeftOf(images[i], kDockedSide), 0) << images[i] << ": the player's ship stays";
        EXPECT_EQ(test::RedRowCount(images[i]), test::RedRowCount(images[boarded])) << "the boarded ship still moves";
    }

    // The shot: the image before the click shows the gunner's outline under the
    // pointer, and one a moment later differs along the row from the robot to it.
    const test::ScriptedInput shot = test::ScriptedInputAfter(script, "# The shot");
    ASSERT_GT(shot.update, kFramesPerImage) << script;
    const size_t beforeShot = static_cast<size_t>(shot.update / kFramesPerImage - 1);
    const size_t afterShot = beforeShot + 3;
    ASSERT_LT(afterShot, images.size());
    EXPECT_GT(test::RedPixelsIn(images[beforeShot], {shot.x - 6, shot.y - 12, shot.x + 6, shot.y + 12}), 0)
        << images[beforeShot] << ": no outline under the shot";
    EXPECT_GT(test::DifferingPixelsIn(images[beforeShot], images[afterShot],
                                      {shot.x - 60, shot.y - 12, shot.x + 6, shot.y + 12}),
              0)
        << images[beforeShot] << " " << images[afterShot];

    // The HUD over the mission, in the images about the inputs that use it.
    // The captain's start conversation shows in the talk box, its plate across the lower
    // middle, until the skip; by his turn the box is gone.
    constexpr test::PixelBox kTalkPlate{kWidth * 3 / 16, kHeight * 5 / 8, kWidth * 13 / 16, kHeight * 5 / 6};
    const test::ScriptedInput talkSkip = test::ScriptedInputAfter(script, "# The start conversation's skip");
    ASSERT_GT(talkSkip.update, 2 * kFramesPerImage) << script;
    EXPECT_GT(test::PixelsIn(image(talkSkip.update - 2 * kFramesPerImage), kTalkPlate, test::IsTalkBeige), 1000)
        << image(talkSkip.update - 2 * kFramesPerImage) << ": no talk box";
    EXPECT_LT(test::PixelsIn(image(firstClick.update), kTalkPlate, test::IsTalkBeige), 100)
        << image(firstClick.update) << ": the talk box stays";
    // The crew strip shows its members' health bars at the bottom left in the player's
    // turn, and nothing there before tactics.
    constexpr test::PixelBox kCrewStrip{0, kHeight * 5 / 6, kWidth * 3 / 16, kHeight};
    EXPECT_GT(test::PixelsIn(image(firstClick.update), kCrewStrip, test::IsHealthGreen), 10)
        << image(firstClick.update) << ": no crew strip";
    EXPECT_EQ(test::PixelsIn(image(talkSkip.update - 2 * kFramesPerImage), kCrewStrip, test::IsHealthGreen), 0)
        << image(talkSkip.update - 2 * kFramesPerImage) << ": a crew strip before tactics";
    // The turns card at the first turn: its dark plate over the middle in the images
    // about its presses, the text changing as it pages, and gone once "done" closed it.
    const std::vector<test::ScriptedInput> cardPresses = test::ScriptedInputsAfter(script, "# The turns card", 5);
    ASSERT_EQ(cardPresses.size(), 5u) << script;
    constexpr test::PixelBox kCard{kWidth / 4, kHeight / 8, kWidth * 3 / 4, kHeight * 3 / 4};
    std::vector<fs::path> cardImages;
    for (int update = cardPresses.front().update; update <= cardPresses.back().update; update += kFramesPerImage) {
        if (test::PixelsIn(image(update), kCard, test::IsBriefingNavy) > 4000) {
            cardImages.push_back(image(update));
        }
    }
    ASSERT_GE(cardImages.size(), 2u) << image(cardPresses.front().update) << ": no card";
    EXPECT_GT(test::DifferingPixelsIn(cardImages.front(), cardImages.back(), kCard), 200)
        << cardImages.front() << " " << cardImages.back() << ": the card did not page";
    EXPECT_LT(test::PixelsIn(image(firstClick.update), kCard, test::IsBriefingNavy), 4000)
        << image(firstClick.update) << ": the card stays";
    // The big map covers the middle of the view, ship and all, from the map key to the
    // next press; before and after, the ship's floor shows there.
    const std::vector<test::ScriptedInput> mapKeys = test::ScriptedInputsAfter(script, "# While the enemy plays", 2);
    ASSERT_EQ(mapKeys.size(), 2u) << script;
    ASSERT_LT(static_cast<size_t>(mapKeys[1].update / kFramesPerImage + 1), images.size());
    constexpr test::PixelBox kMapMiddle{kWidth * 3 / 16, kHeight * 2 / 9, kWidth * 13 / 16, kHeight * 2 / 3};
    for (int update = mapKeys[0].update; update < mapKeys[1].update; update += kFramesPerImage) {
        EXPECT_EQ(test::PixelsIn(image(update), kMapMiddle, test::IsTileGreen), 0) << image(update) << ": no big map";
    }
    for (const int update : {mapKeys[0].update - kFramesPerImage, mapKeys[1].update + kFramesPerImage}) {
        EXPECT_GT(test::PixelsIn(image(update), kMapMiddle, test::IsTileGreen), 500) << image(update) << ": no floor";
    }

    // The evacuation: the boarded ship undocks and flies off and the evacuation ship
    // takes the crew home, where they walk aboard their own ship. The last images show
    // its single deck's outline, not the boarded ship's two, and its floor lit around
    // them (a crew left standing in space sees none).
    const int boardedRows = test::RedRowCount(images[beforeShot]);
    for (size_t i = images.size() - 3; i < images.size(); ++i) {
        EXPECT_LT(test::RedRowCount(images[i]), boardedRows * 2 / 3)
            << images[i] << ": the boarded ship is still there";
        EXPECT_GT(test::PixelsIn(images[i], {0, 0, kWidth, kHeight}, test::IsTileGreen), 500)
            << images[i] << ": the crew is not aboard their ship";
    }

    // The mission summary between its two inputs: its rows of gold stars across the middle.
    const std::vector<test::ScriptedInput> summary = test::ScriptedInputsAfter(script, "# The mission summary", 2);
    ASSERT_EQ(summary.size(), 2u) << script;
    constexpr test::PixelBox kMiddle{kWidth / 4, kHeight / 8, kWidth * 3 / 4, kHeight * 7 / 8};
    EXPECT_GT(test::PixelsIn(image((summary[0].update + summary[1].update) / 2), kMiddle, test::IsStarGold), 300)
        << image((summary[0].update + summary[1].update) / 2) << ": no summary";

    // Both runs wrote the same slot, byte for byte.
    const std::string slot = test::ReadFileBytes(m_root / "first" / "savegame_000.dat");
    ASSERT_FALSE(slot.empty()) << first.output;
    EXPECT_TRUE(test::ReadFileBytes(m_root / "second" / "savegame_000.dat") == slot)
        << "two runs with one seed and one script wrote different slots";

    // The slot holds the finished mission: the location played through with its best
    // score, all it offers (the objective's 10 and the master loot's 1), its master loot
    // taken (so the crate is empty when the location is met again), and experience for
    // both crew members.
    const std::unique_ptr<Persistent> campaign = test::ReadSlotCampaign(m_root / "Resources", slot);
    const auto location = campaign->GetLocations().find("encounter_first");
    ASSERT_NE(location, campaign->GetLocations().end());
    EXPECT_TRUE(location->second.m_visited);
    EXPECT_EQ(location->second.m_attainableReputation, 11);
    EXPECT_EQ(location->second.m_bestReputation, 11);
    EXPECT_EQ(location->second.m_boughtShopEntries, std::unordered_set<int32_t>{0});
    // The loadout confirmed the places chosen in it: the robot went first with the hold's
    // spare rivet gun, the captain second with his pistol, and they lead the crew's
    // preferences from then on.
    EXPECT_EQ(campaign->GetMissionCrew(), (std::vector<std::string>{"crew_robot", "marlow"}));
    const Inventory& inventory = campaign->GetInventory();
    const ItemList& crewList = inventory.GetCrewList();
    EXPECT_EQ(inventory.GetParty(), (std::vector<int32_t>{crewList.FindId("crew_robot"), crewList.FindId("marlow")}));
    for (const auto& [name, weapon] : {std::pair{"crew_robot", "rivet_gun"}, std::pair{"marlow", "gun_plain"}}) {
        const Loadout* loadout = inventory.FindLoadout(name);
        ASSERT_NE(loadout, nullptr) << name;
        EXPECT_EQ(inventory.GetItemList().GetName(loadout->m_weaponId), weapon) << name;
    }
    // The money: the new campaign's 200, less the 50 of the warden's toll, and the
    // coins the crate held.
    EXPECT_GT(campaign->GetMoney(), 150) << "the loot's money was not added";
    const auto& members = campaign->GetCrewRoster().GetMembers();
    ASSERT_EQ(campaign->GetMissionCrew().size(), 2u);
    for (const std::string& name : campaign->GetMissionCrew()) {
        const auto member = members.find(name);
        ASSERT_NE(member, members.end()) << name;
        int32_t experience = 0;
        for (const auto& [kind, amount] : member->second.GetExperience()) {
            experience += amount;
        }
        EXPECT_GT(experience, 0) << name;
    }

    // The slot loads and the game resumes where it was, the crew roaming its ship: the
    // third run pauses, lowers the music through the options, walks the captain to the
    // map console and flies to the next mission, whose briefing opens.
    const fs::path reload = test::SourceDir() / "Tests" / "Smoke" / "first_mission_reload.inputs";
    const int reloadUpdates = test::LastScriptedUpdate(reload) + 300;
    fs::remove_all(m_root / "first" / "Captures");
    const auto [status, output] =
        Run("first", "-fixedstep -seed 19 -set Game.LoadSaveGame 1 -quitafter " + std::to_string(reloadUpdates) +
                         test::DrawOnlyCaptured(kFramesPerImage) + " -inputscript '" + reload.string() + "'");
    ASSERT_EQ(status, 0) << output;
    EXPECT_NE(output.find("World loaded from savegame_000.dat\n"), std::string::npos) << output;
    EXPECT_EQ(output.find(" not loaded: "), std::string::npos) << output;
    EXPECT_EQ(output.find("Menus notice"), std::string::npos) << output;
    EXPECT_EQ(output.find("Input script"), std::string::npos) << output;

    // Before the click on the next node the whole map shows its mission markers and no
    // ship; once there, the mission's briefing covers the view.
    const std::vector<fs::path> reloaded = test::SortedCaptures(m_root / "first" / "Captures");
    const auto reloadImage = [&reloaded](int update) { return test::CaptureAt(reloaded, update, kFramesPerImage); };
    const test::ScriptedInput nextNode = test::ScriptedInputAfter(reload, "# The next node");
    ASSERT_GT(nextNode.update, kFramesPerImage) << reload;
    const fs::path map = reloadImage(nextNode.update - kFramesPerImage);
    EXPECT_GT(test::PixelsIn(map, {0, 0, kWidth, kHeight}, test::IsMissionMarkerRed), 20) << map << ": no map";
    EXPECT_LT(test::PixelsIn(map, kMiddle, test::IsTileGreen), 20) << map << ": a ship over the map";
    const fs::path briefing = reloadImage(reloadUpdates - kFramesPerImage);
    EXPECT_GT(test::PixelsIn(briefing, kMiddle, test::IsBriefingNavy), 2000) << briefing << ": no briefing";

    // Closing the options saves them, and the "settings saved" notice shows at the top
    // left for a while; before the pause nothing is written there. The small capture
    // minifies the text's mipmapped glyphs into light grey.
    const auto isNoticeWhite = [](int r, int g, int b) { return r > 100 && g > 100 && b > 100; };
    constexpr test::PixelBox kNoticeCorner{0, 0, kWidth / 4, kHeight / 15};
    const test::ScriptedInput optionsClosed = test::ScriptedInputAfter(reload, "# The options close");
    ASSERT_GT(optionsClosed.update, 0) << reload;
    const fs::path notice = reloadImage(optionsClosed.update + kFramesPerImage);
    EXPECT_GT(test::PixelsIn(notice, kNoticeCorner, isNoticeWhite), 3) << notice << ": no notice";
    const fs::path beforePause =
        reloadImage(test::ScriptedInputAfter(reload, "# The pause key").update - kFramesPerImage);
    EXPECT_EQ(test::PixelsIn(beforePause, kNoticeCorner, isNoticeWhite), 0) << beforePause;

    // The options saved the lowered music.
    const std::string settings = test::ReadFileBytes(m_root / "first" / "settings.xml");
    const size_t music = settings.find("Key=\"MusicVolume\" Value=\"");
    ASSERT_NE(music, std::string::npos) << settings;
    EXPECT_LT(std::stof(settings.substr(music + std::string("Key=\"MusicVolume\" Value=\"").size())), 0.6f) << settings;

    // The slot holds the ship on the next mission's node, with what the mission gave.
    const std::string travelled = test::ReadFileBytes(m_root / "first" / "savegame_000.dat");
    const std::unique_ptr<Persistent> onward = test::ReadSlotCampaign(m_root / "Resources", travelled);
    EXPECT_EQ(onward->GetCurrentNode(), kFixedMissionNode);
    const auto played = onward->GetLocations().find("encounter_first");
    ASSERT_NE(played, onward->GetLocations().end());
    EXPECT_EQ(played->second.m_bestReputation, 11);
    EXPECT_EQ(onward->GetMoney(), campaign->GetMoney());
    EXPECT_EQ(onward->GetCrewRoster().GetMembers().at("crew_robot").GetExperience(),
              members.at("crew_robot").GetExperience());
}

} // namespace
} // namespace zov
