// The mission-save fuzz target's seeds: world saves of the sample's first mission taken
// at each stage a Game reaches when it plays the mission on its own (the ship
// approaching, the crew boarding, the fight under way, the confirmed departure). ZOV_WRITE_MISSION_SAVE_SEEDS
// writes them afresh into the corpus. Every seed in the corpus must load back into a
// Game and play on, the mission's under way again.
//
// Beside them, slots kept as files from an earlier build (Tests/Fixtures/Saves) must load
// and save again to the very same bytes, so a change to how the mission is held in memory
// cannot slip a change of the save format past us. They are the first mission mid-fight
// and during the crew's departure (the turns, the alarm, the encounter, the loot and the
// queued steps all hold values there), each as that build wrote it after one load: a slot
// fresh from play differs from its reload by a byte of the campaign's quest record.
// ZOV_WRITE_STORED_SLOTS rewrites them, for a deliberate change of a record's version only.

#include "BasicPopup.h"
#include "EncounterSimulator.h"
#include "EvacuationSimulator.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "GameEvents.h"
#include "UserInput.h"
#include "UserInterface.h"
#include "PatchsetLibrary.h"
#include "PopupQueue.h"
#include "SampleGameHost.h"
#include "SampleMissionPlay.h"
#include "SequenceKinds.h"
#include "SequenceQueue.h"
#include "SequenceSimulator.h"
#include "Simulator.h"
#include "TestEnvironment.h"
#include "TileMap.h"
#include "WorldState.h"
#include "WorldRecordAccess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zov {
namespace {

using StageSave = std::pair<std::string, std::vector<uint8_t>>;

// The corpus also holds slots the program wrote between missions, taken from the scripted
// whole-program runs: the new campaign's start, the arrival at the first mission's node,
// the crew home after it, and the arrival at the next mission's node.
constexpr const char* kCampaignSeedPrefix = "campaign_";

class MissionSaveSeeds : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { s_host = new test::SampleGameHost("MissionSaveSeeds"); }
    static void TearDownTestSuite()
    {
        s_host->run.Stop();
        delete s_host;
        s_host = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(s_host->run.errors.empty()) << s_host->run.errors.front();
        m_loadFailed = LoadFailedEvent.Connect([this] { ++m_loadFailures; });
    }
    void TearDown() override
    {
        m_loadFailed.reset();
        PatchsetLibrary::Clear();
    }

    // Updates until the condition holds; false when it never did within the limit.
    bool RunUntil(Game& game, const std::function<bool()>& condition, int limit)
    {
        for (int i = 0; i < limit; ++i) {
            if (condition()) {
                return true;
            }
            Step(game);
        }
        return condition();
    }

    void Step(Game& game)
    {
        test::SkipTalk(game.GetSimulator(), game.GetWorld());
        // The boarding's information card pauses the game until it is closed: it is
        // closed here like any talk.
        UserInterface& ui = game.GetUserInterface();
        if (ui.IsInfoCardOpen()) {
            UserInput accept;
            accept.Press("menu_accept", true);
            ui.HandleInput(accept);
        }
        m_frame.m_totalTime += m_frame.m_step;
        game.Update(m_frame);
    }

    // Starts the sample's first mission in a new world and saves at each stage.
    std::vector<StageSave> PlayStages()
    {
        std::vector<StageSave> saves;
        std::unique_ptr<Game> game = s_host->Build(false);
        EncounterSimulator& encounters = game->GetSimulator().GetEncounterSimulator();
        if (encounters.StartEncounterNow("encounter_first", "node_seed", false) == nullptr) {
            ADD_FAILURE() << "the sample's first mission built no ship";
            return saves;
        }
        const WorldState& world = game->GetWorld();
        saves.emplace_back("approach", test::SampleGameHost::SaveBytes(*game));
        if (!RunUntil(
                *game, [&] { return test::Encounter(world).m_encounterState == EncounterState::Active; }, 3000)) {
            const TileMap* ship = encounters.GetEncounterShip();
            ADD_FAILURE() << "the encounter ship never docked: loading " << game->IsLoading() << ", phase "
                          << static_cast<int>(test::Encounter(world).m_encounterState) << ", docking "
                          << (ship != nullptr ? static_cast<int>(ship->m_dockingState) : -1) << ", left "
                          << (ship != nullptr ? ship->m_dockingTimeLeft : -1.0f) << ", switching " << encounters.IsLoading()
                          << ", dock timer " << test::Encounter(world).m_dockTimer << ", state "
                          << static_cast<int>(game->GetContext().GetState()) << ", paused "
                          << game->GetUserInterface().IsPausing() << ", popups";
            for (const std::shared_ptr<BasicPopup>& popup : GetPopupQueue()) {
                ADD_FAILURE() << "popup '" << popup->title << "': " << popup->text;
            }
            return saves;
        }
        saves.emplace_back("boarding", test::SampleGameHost::SaveBytes(*game));
        if (!RunUntil(
                *game, [&] { return test::Encounter(world).m_encounterState == EncounterState::Finished; }, 3000)) {
            ADD_FAILURE() << "the crew never settled aboard";
            return saves;
        }
        // Into the turns.
        for (int i = 0; i < 120; ++i) {
            Step(*game);
        }
        saves.emplace_back("fight", test::SampleGameHost::SaveBytes(*game));

        // The crew's departure, confirmed, as the end of a turn in the evacuation zone
        // starts it; saved while the crew gathers and the ship undocks.
        Simulator& simulator = game->GetSimulator();
        simulator.GetSequenceSimulator().PushEvac("encounter_first");
        if (!RunUntil(*game, [&] { return CurrentSequence<SequenceEvac>(world.m_sequenceQueue) != nullptr; }, 600)) {
            ADD_FAILURE() << "the evacuation step never came up";
            return saves;
        }
        simulator.GetEvacuationSimulator().OnConfirm(1);
        for (int i = 0; i < 60; ++i) {
            Step(*game);
        }
        saves.emplace_back("evacuation", test::SampleGameHost::SaveBytes(*game));
        return saves;
    }

    static test::SampleGameHost* s_host;
    int m_loadFailures = 0;
    ConnectionTagPtr m_loadFailed;
    FrameTime m_frame{1.0f / 30.0f, 0.0, false};
};

test::SampleGameHost* MissionSaveSeeds::s_host = nullptr;

TEST_F(MissionSaveSeeds, StagesOfTheFirstMissionLoadBackAndPlayOn)
{
    const std::filesystem::path corpus = test::SourceDir() / "Tests" / "Fuzz" / "corpus" / "MissionSaveFuzz";
    std::vector<StageSave> stages = PlayStages();
    EXPECT_EQ(stages.size(), 4u);
    if (std::getenv("ZOV_WRITE_MISSION_SAVE_SEEDS")) {
        std::filesystem::create_directories(corpus);
        for (const auto& [name, bytes] : stages) {
            std::ofstream(corpus / name, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        }
    }
    // The stages just taken and the corpus's seeds alike.
    if (std::filesystem::is_directory(corpus)) {
        for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
            std::ifstream file(entry.path(), std::ios::binary);
            stages.emplace_back(entry.path().filename().string(),
                                std::vector<uint8_t>{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()});
        }
    }
    for (const auto& [name, bytes] : stages) {
        SCOPED_TRACE(name);
        s_host->store->files.clear();
        s_host->Slot() = bytes;
        m_loadFailures = 0;
        std::unique_ptr<Game> game = s_host->Build(true);
        EXPECT_EQ(m_loadFailures, 0);
        // The campaign's seeds between missions hold none.
        if (name.rfind(kCampaignSeedPrefix, 0) != 0) {
            EXPECT_NE(test::Encounter(game->GetWorld()).m_encounter, nullptr) << "the mission is under way again";
        }
        for (int i = 0; i < 30; ++i) {
            Step(*game);
        }
        game.reset();
        PatchsetLibrary::Clear();
    }
}

TEST_F(MissionSaveSeeds, StoredSlotsLoadAndSaveAgainToTheSameBytes)
{
    for (const char* name : {"first_mission_fight.slot", "first_mission_evacuation.slot"}) {
        SCOPED_TRACE(name);
        std::ifstream file(test::SourceDir() / "Tests" / "Fixtures" / "Saves" / name, std::ios::binary);
        ASSERT_TRUE(file.good());
        const std::vector<uint8_t> stored{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        s_host->store->files.clear();
        s_host->Slot() = stored;
        m_loadFailures = 0;
        std::unique_ptr<Game> game = s_host->Build(true);
        EXPECT_EQ(m_loadFailures, 0);
        const std::vector<uint8_t> saved = test::SampleGameHost::SaveBytes(*game);
        // Only when a record's version changes on purpose: the slots are then written
        // again from this build's load and save, and checked against from then on.
        if (std::getenv("ZOV_WRITE_STORED_SLOTS")) {
            std::ofstream(test::SourceDir() / "Tests" / "Fixtures" / "Saves" / name, std::ios::binary)
                .write(reinterpret_cast<const char*>(saved.data()), static_cast<std::streamsize>(saved.size()));
        }
        EXPECT_EQ(saved.size(), stored.size());
        const auto mismatch = std::mismatch(saved.begin(), saved.end(), stored.begin(), stored.end()).first;
        EXPECT_TRUE(mismatch == saved.end()) << "first difference at byte " << (mismatch - saved.begin());
        game.reset();
        PatchsetLibrary::Clear();
    }
}

} // namespace
} // namespace zov
