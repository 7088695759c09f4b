// What the sample missions tell a new player, headless on the real rules: the objectives
// the HUD lists from boarding to the way home, and who speaks in the start conversation.
// The HUD is a recording fake whose stored callbacks stand in for the player.

#include "Actor.h"
#include "DamageInfo.h"
#include "DialogDefinition.h"
#include "EncounterSimulator.h"
#include "EncounterTrigger.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "GameObjectSimulator.h"
#include "LocalizationHandler.h"
#include "ObjectiveState.h"
#include "Persistent.h"
#include "PumpedWorkQueue.h"
#include "RecordingUserInterface.h"
#include "RoamingSampleCampaign.h"
#include "SampleMissionPlay.h"
#include "SequenceKinds.h"
#include "SequenceQueue.h"
#include "Simulator.h"
#include "TileMap.h"
#include "ThreadInfo.h"
#include "TileMapLayer.h"
#include "WorldRecordAccess.h"
#include "WorldState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace zov {
namespace {

class PlayerMissionTexts : public testing::Test, protected test::RoamingSampleCampaign
{
protected:
    // Asks for the encounter and accepts its menus; keep, when not empty, is the crew
    // the player leaves on the loadout (the rest stay at home).
    bool RequestAndAccept(const char* encounter, const std::vector<std::string>& keep = {})
    {
        m_context.m_encounterTrigger = std::make_shared<EncounterTrigger>(encounter, std::string());
        if (!RunUntil([&] { return m_userInterface.m_objectivesMenuShown == 1; }, 10, "objectives menu")) {
            return false;
        }
        m_userInterface.m_objectivesAccept();
        if (!keep.empty()) {
            m_campaign->GetMissionCrew() = keep;
        }
        m_userInterface.m_loadoutConfirm();
        return m_simulator.GetEncounterSimulator().GetEncounterShip() != nullptr;
    }

    // Plays, answering the questions on the way, until the named conversation has its
    // dialogs; the speakers of every line it holds then.
    std::vector<std::string> SpeakersOf(const char* conversation)
    {
        FrameTime frame;
        frame.m_step = 1.0f / 60.0f;
        for (int i = 0; i < 4000; ++i) {
            const SequenceConversation* step = CurrentSequence<SequenceConversation>(m_world.m_sequenceQueue);
            if (step != nullptr && !step->m_finished && !step->m_entries.empty() &&
                std::string_view(step->m_conversation.c_str()) == conversation) {
                std::vector<std::string> speakers;
                for (const auto& dialog : step->m_entries) {
                    for (const DialogLine& line : dialog->GetLines()) {
                        speakers.emplace_back(line.m_speaker.c_str());
                    }
                }
                return speakers;
            }
            test::SkipTalk(m_simulator, m_world);
            m_simulator.Update(frame);
        }
        ADD_FAILURE() << conversation << " never came";
        return {};
    }

    // The HUD's rows as the last calls left them, by row.
    std::vector<test::RecordingUserInterface::ObjectiveCall> ShownRows() const
    {
        std::vector<test::RecordingUserInterface::ObjectiveCall> rows;
        for (const auto& call : m_userInterface.m_objectiveCalls) {
            if (call.m_index >= static_cast<int32_t>(rows.size())) {
                rows.resize(static_cast<size_t>(call.m_index) + 1);
            }
            rows[static_cast<size_t>(call.m_index)] = call;
        }
        return rows;
    }
};

// The Listening Post lists its raiders objective in words that fit its ship, and once
// the last raider is down and the crew roams, the way home is listed with its count.
TEST_F(PlayerMissionTexts, TheListeningPostListsItsObjectivesUntilTheCrewIsHome)
{
    InitThreadInfo();
    PumpedWorkQueue queue;
    ASSERT_TRUE(LocalizationHandler::GetInstance()->LoadLanguage("english", {}, queue));
    ASSERT_TRUE(RequestAndAccept("encounter_fixed"));
    TileMap* ship = m_simulator.GetEncounterSimulator().GetEncounterShip();
    ASSERT_NE(ship, nullptr);
    ASSERT_TRUE(RunUntil(
        [&] {
            return m_context.GetState() == GameState::Tactics &&
                   m_world.GetCurrentFaction() == m_world.GetPlayerFaction() &&
                   test::Encounter(m_world).m_encounterState == EncounterState::Finished &&
                   !HasUnfinishedSequence(m_world.m_sequenceQueue);
        },
        4000, "crew boarded"));
    std::vector<test::RecordingUserInterface::ObjectiveCall> rows = ShownRows();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0].m_name, "kill_any");
    EXPECT_EQ(LocalizationHandler::GetTextOrKey(rows[0].m_description.c_str()), "Take down one of the raiders aboard.");

    // Every raider aboard falls where the crew can see it.
    for (const auto& layer : ship->m_layers) {
        for (uint32_t& word : layer->m_cells) {
            word |= TileWord::kRevealed;
        }
    }
    for (const auto& [id, entity] : m_world.GetRegistry().GetActorView()) {
        auto& actor = static_cast<Actor&>(*entity);
        if (actor.GetRemovalState() == 0 && actor.m_hitPoints > 0 &&
            actor.m_faction.c_str() != m_world.GetPlayerFaction()) {
            DamageInfo info;
            info.m_amount = 1000;
            info.m_canCrit = false;
            m_simulator.GetGameObjectSimulator().ApplyDamage(static_cast<int32_t>(id), info, {}, 0);
        }
    }
    ASSERT_TRUE(RunUntil(
        [&] {
            return !test::Encounter(m_world).m_objectives.empty() &&
                   test::Encounter(m_world).m_objectives.front().m_state == ObjectiveState::kCompleted;
        },
        3000, "raiders down"));
    // With the raiders down the crew roams the ship.
    m_context.SetState(GameState::Roaming);

    // While the crew roams, the HUD still hears the objectives every update.
    m_userInterface.m_objectiveCalls.clear();
    ASSERT_TRUE(RunUntil([&] { return !m_userInterface.m_objectiveCalls.empty(); }, 10, "objective rows in roaming"));
    const auto evacuate = std::find_if(m_userInterface.m_objectiveCalls.begin(), m_userInterface.m_objectiveCalls.end(),
                                       [](const auto& call) { return call.m_name == "evacuate"; });
    ASSERT_NE(evacuate, m_userInterface.m_objectiveCalls.end());
    EXPECT_EQ(LocalizationHandler::GetTextOrKey(evacuate->m_description.c_str()), "Get your crew back to the ship.");
    // A row without a count is drawn as a bare icon.
    EXPECT_EQ(evacuate->m_first, 0);
    EXPECT_EQ(evacuate->m_second, 1);
}

// The start conversation gives lines only to those who came: the robot left at home says
// nothing, and when it comes along it answers the captain.
class PlayerMissionStartTalk : public PlayerMissionTexts, public testing::WithParamInterface<bool>
{
};

TEST_P(PlayerMissionStartTalk, OnlyThoseWhoCameHaveLines)
{
    const bool robotComes = GetParam();
    std::vector<std::string> keep = {"marlow"};
    if (robotComes) {
        keep.push_back("crew_robot");
    }
    ASSERT_TRUE(RequestAndAccept("encounter_first", keep));
    ASSERT_EQ(m_campaign->GetMissionCrew(), keep);
    const std::vector<std::string> speakers = SpeakersOf("conversation_hauler_start");
    EXPECT_NE(std::count(speakers.begin(), speakers.end(), "marlow"), 0);
    EXPECT_EQ(std::count(speakers.begin(), speakers.end(), "crew_robot"), robotComes ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(RobotAtHomeOrAboard, PlayerMissionStartTalk, testing::Bool());

} // namespace
} // namespace zov
