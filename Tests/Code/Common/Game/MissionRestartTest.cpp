// A mission that ends without a win, on a whole Game over the sample content: abandoned
// from the pause menu or lost with the whole crew, it asks the in-game state for a new
// Game, and the Game built from the same campaign is playable, the defeat's cost taken.

#include "Actor.h"
#include "BasicPopup.h"
#include "DamageInfo.h"
#include "EncounterSimulator.h"
#include "FakeSaveFileStore.h"
#include "FrameTime.h"
#include "Game.h"
#include "GameContext.h"
#include "GameEvents.h"
#include "GameObjectSimulator.h"
#include "HitResult.h"
#include "Persistent.h"
#include "PopupQueue.h"
#include "Random.h"
#include "SampleMissionPlay.h"
#include "SaveSlots.h"
#include "SettingsHandler.h"
#include "Simulator.h"
#include "SystemComponents.h"
#include "TestWorld.h"
#include "Variant.h"
#include "WorldRecordAccess.h"
#include "WorldState.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

// Takes the in-game state's part: it counts restart events but builds the next Game only when a
// test calls Rebuild, so the old Game can be examined after it has asked for the restart.
class MissionRestartTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { test::LoadTestWorldDefinitions(); }

    void SetUp() override
    {
        // A fixed seed makes the missions repeatable. The popup queue and the settings are shared
        // by the whole program, so each test starts with an empty queue and settings of its own,
        // registered before a Game exists.
        CreateGlobalRandom(5);
        GetPopupQueue().clear();
        SettingsHandler& settings = SettingsHandler::CreateInstance();
        settings.Register("Session.CurrentProfile", "", Variant(Variant::Value(int32_t{0})), 1, 0);
        settings.Register("Game.LoadSaveGame", "", Variant(Variant::Value(int32_t{0})), 0, 0);
        settings.Register("Menus.TriggerMenu", "", Variant(Variant::Value(std::string())), 0, 0);
        m_slots.Scan();
        m_restart = RestartGameEvent.Connect([this] { ++m_restarts; });
    }
    void TearDown() override
    {
        // The Game goes first, while the settings and the random generator it ran on still exist.
        m_game.reset();
        GetPopupQueue().clear();
        SettingsHandler::DestroyInstance();
        DestroyGlobalRandom();
    }

    // Steps the Game by 1/60 s, skipping talk before each check so that a conversation cannot hold
    // up the wait. The limit counts updates: 600 are 10 s of game time, 4000 about 67 s.
    bool RunUntil(const std::function<bool()>& done, int max, const char* what)
    {
        for (int i = 0; i < max; ++i) {
            test::SkipTalk(m_game->GetSimulator(), m_game->GetWorld());
            if (done()) {
                return true;
            }
            m_time += 1.0 / 60.0;
            m_game->Update(FrameTime{1.0f / 60.0f, m_time, false});
        }
        ADD_FAILURE() << "not reached within " << max << " updates: " << what << " (mission end state "
                      << m_game->GetContext().m_missionEnd.m_state << ")";
        return done();
    }

    // A new campaign's Game, on the first mission with the turns under way.
    void StartFirstMission()
    {
        m_game = std::make_unique<Game>(m_components, std::make_shared<Persistent>());
        // Null means that the encounter did not start. A failed ASSERT only leaves this helper, so
        // the tests check m_game themselves before they use it.
        ASSERT_NE(m_game->GetSimulator().GetEncounterSimulator().StartEncounterNow("encounter_first", "", false),
                  nullptr);
        ASSERT_TRUE(RunUntil(
            [&] {
                // Both parts are needed: the Tactics state alone does not show that the encounter
                // has got through its start. Finished belongs to that start, not to the mission.
                return m_game->GetContext().GetState() == GameState::Tactics &&
                       test::Encounter(m_game->GetWorld()).m_encounterState == EncounterState::Finished;
            },
            4000, "the turns"));
    }

    // What the in-game state does on the restart event: the next Game from the campaign.
    void Rebuild()
    {
        // Holding the pointer keeps the campaign alive while the old Game is destroyed, which
        // happens completely before the new one is built.
        std::shared_ptr<Persistent> campaign = m_game->GetContext().GetCampaignPointer();
        m_game.reset();
        m_game = std::make_unique<Game>(m_components, std::move(campaign));
    }

    // The rebuilt Game is back home in roaming with the crew, and stays playable.
    void ExpectPlayableAtHome(int32_t money)
    {
        GameContext& context = m_game->GetContext();
        EXPECT_EQ(context.GetState(), GameState::Roaming);
        EXPECT_EQ(context.m_missionEnd.m_state, GameContext::MissionEnd::kNone);
        EXPECT_EQ(test::Encounter(m_game->GetWorld()).m_encounter, nullptr);
        EXPECT_EQ(context.GetCampaign().GetMoney(), money);
        EXPECT_NE(m_game->GetWorld().FindActor(test::Roster(m_game->GetWorld()).m_captainId), nullptr);
        // Compared with the count so far, as the restart that led here is already in it. The 120
        // updates give 2 s in which a second restart or another charge would show.
        const int restarts = m_restarts;
        for (int i = 0; i < 120; ++i) {
            m_time += 1.0 / 60.0;
            m_game->Update(FrameTime{1.0f / 60.0f, m_time, false});
        }
        EXPECT_EQ(m_restarts, restarts) << "a restart only once";
        EXPECT_EQ(context.GetState(), GameState::Roaming);
        EXPECT_EQ(context.GetCampaign().GetMoney(), money);
    }

    std::shared_ptr<test::FakeSaveFileStore> m_store = std::make_shared<test::FakeSaveFileStore>();
    SaveSlots m_slots{m_store};
    SystemComponents m_components{nullptr, &m_slots, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    // Declared after the slots and components it is built on, so it is destroyed before them.
    std::unique_ptr<Game> m_game;
    ConnectionTagPtr m_restart;
    int m_restarts = 0;
    double m_time = 1.0;
};

TEST_F(MissionRestartTest, AbandonedMissionRestartsAtHomeWithTheMoneyThePopupNamed)
{
    StartFirstMission();
    ASSERT_NE(m_game, nullptr);
    const int32_t kept = m_game->GetContext().GetMoneyAfterDefeat();
    // Without a real cost, the later comparisons with kept would pass even if nothing had been
    // taken.
    ASSERT_LT(kept, m_game->GetContext().GetCampaign().GetMoney()) << "abandoning costs";

    // The pause menu's "Abandon mission", answered yes.
    m_game->GetWorld().EncounterResetRequested.Emit();
    ASSERT_TRUE(RunUntil([&] { return m_restarts > 0; }, 600, "the restart"));
    EXPECT_EQ(m_restarts, 1);
    // The old Game has already taken the cost, so the rebuilt one must show the same sum and not
    // charge again.
    EXPECT_EQ(m_game->GetContext().GetCampaign().GetMoney(), kept);

    Rebuild();
    ExpectPlayableAtHome(kept);
}

TEST_F(MissionRestartTest, MissionLostInCombatRestartsAtHomeOnceThePopupIsClosed)
{
    StartFirstMission();
    ASSERT_NE(m_game, nullptr);
    const int32_t kept = m_game->GetContext().GetMoneyAfterDefeat();

    // Every crew member falls.
    const std::vector<uint32_t> crew = test::Roster(m_game->GetWorld()).m_crew;
    ASSERT_FALSE(crew.empty());
    for (uint32_t id : crew) {
        DamageInfo info;
        info.m_amount = 1000;
        // Without critical hits the amount does not hang on a random draw.
        info.m_canCrit = false;
        m_game->GetSimulator().GetGameObjectSimulator().ApplyDamage(static_cast<int32_t>(id), info, {}, 0);
    }
    ASSERT_TRUE(RunUntil([&] { return AnyPopupQueued(); }, 600, "the defeat popup"));
    EXPECT_EQ(m_game->GetContext().GetCampaign().GetMoney(), kept) << "paid before the popup is read";
    // One second of game time with the popup left unanswered.
    for (int i = 0; i < 60; ++i) {
        m_time += 1.0 / 60.0;
        m_game->Update(FrameTime{1.0f / 60.0f, m_time, false});
    }
    EXPECT_EQ(m_restarts, 0) << "nothing restarts while the popup is open";
    // The shared pointer keeps the popup alive after it has left the queue.
    const std::shared_ptr<BasicPopup> popup = GetPopupQueue().back();
    ASSERT_TRUE(popup->Press(0));
    // The test takes the popup out of the queue itself after the press; the Game then has 120
    // updates, 2 s, to ask for the restart.
    RemovePopup(popup);
    ASSERT_TRUE(RunUntil([&] { return m_restarts > 0; }, 120, "the restart"));

    Rebuild();
    ExpectPlayableAtHome(kept);
}

} // namespace
} // namespace zov
