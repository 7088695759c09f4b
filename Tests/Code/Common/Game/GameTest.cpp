/*
 * Exercises save requests, play time and the new-game-plus restart of a Game whose save slots are
 * the one system component the fixture supplies. Each test builds a Game that fails to load its
 * slot, then steps it through Update with hand-written frame times and emits global events between
 * frames. The popup queue and the settings are shared beyond a single Game, so the fixture resets
 * both around each test.
 */
#include "Game.h"

#include "FakeSaveFileStore.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "GameEvents.h"
#include "Persistent.h"
#include "PopupQueue.h"
#include "SaveGameEvent.h"
#include "SaveSlots.h"
#include "SequenceKinds.h"
#include "SettingsHandler.h"
#include "SystemComponents.h"
#include "TestWorld.h"
#include "Variant.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace zov {
namespace {

// Games built from a damaged slot: the load fails, and the Game holds a clean world with
// no ship, which is all the frame and save rules need.
class GameTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { test::LoadTestWorldDefinitions(); }

    void SetUp() override
    {
        // A popup left queued by an earlier test would stop the play time from advancing here.
        GetPopupQueue().clear();
        m_settings = &SettingsHandler::CreateInstance();
        m_settings->Register("Session.CurrentProfile", "", Variant(Variant::Value(int32_t{0})), 1, 0);
        m_settings->Register("Game.LoadSaveGame", "", Variant(Variant::Value(int32_t{0})), 0, 0);
        m_settings->Register("Menus.TriggerMenu", "", Variant(Variant::Value(std::string())), 0, 0);
        // A damaged slot file: the load fails and the Game must leave it as it is.
        m_store->files[SaveSlots::GetSlotFileName(0)] = kDamagedSlot;
        // The scan follows the write of the slot file, so the slots see the damaged file.
        m_slots.Scan();
        m_loadFailed = LoadFailedEvent.Connect([this] { ++m_loadFailures; });
    }
    void TearDown() override
    {
        GetPopupQueue().clear();
        // Each test's Game is a local of the test body, so it is destroyed before the settings go.
        SettingsHandler::DestroyInstance();
    }

    // The load runs inside the Game constructor, so its failure is already counted in
    // m_loadFailures when this returns.
    std::unique_ptr<Game> BuildFromSlot()
    {
        m_settings->SetValue("Game.LoadSaveGame", int32_t{1});
        return std::make_unique<Game>(m_components, std::make_shared<Persistent>());
    }

    // A deleted file fails the test too, because at() throws when the name is missing.
    bool SlotUntouched() const { return m_store->files.at(SaveSlots::GetSlotFileName(0)) == kDamagedSlot; }

    inline static const std::vector<uint8_t> kDamagedSlot{1, 0xde, 0xad, 0xbe, 0xef, 7, 7, 7};

    SettingsHandler* m_settings = nullptr;
    // Declared before m_slots, which is initialized from it, as m_components is from the address
    // of m_slots.
    std::shared_ptr<test::FakeSaveFileStore> m_store = std::make_shared<test::FakeSaveFileStore>();
    SaveSlots m_slots{m_store};
    SystemComponents m_components{nullptr, &m_slots, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    ConnectionTagPtr m_loadFailed;
    int m_loadFailures = 0;
};

TEST_F(GameTest, LoadSaveGameIsAOneShotHandOver)
{
    auto game = BuildFromSlot();
    EXPECT_EQ(m_loadFailures, 1);
    EXPECT_EQ(m_settings->GetString("Menus.TriggerMenu"), "profiles_menu_profile_broken");
    // The flag is used up even by a failed load, so a Game built later does not try the slot
    // again.
    EXPECT_FALSE(m_settings->GetBool("Game.LoadSaveGame"));
    // The empty world the failure left is not written over the slot.
    EXPECT_TRUE(SlotUntouched());
}

TEST_F(GameTest, FailedAutosaveKeepsItsRequestUntilAWriteSucceeds)
{
    auto game = BuildFromSlot();
    game->Update(FrameTime{0.016f, 1.0, false});
    m_store->fault = test::FakeSaveFileStore::Fault::WriteFails;
    SaveGameEvent.Emit(3);
    EXPECT_EQ(game->GetPendingSaveLevel(), 3);
    // The write fails in this frame, and the request must stay at level 3 for the next one to
    // retry.
    game->Update(FrameTime{0.016f, 1.016, false});
    EXPECT_EQ(game->GetPendingSaveLevel(), 3);
    EXPECT_TRUE(SlotUntouched());

    m_store->fault = test::FakeSaveFileStore::Fault::None;
    game->Update(FrameTime{0.016f, 1.032, false});
    EXPECT_EQ(game->GetPendingSaveLevel(), 0);
    EXPECT_FALSE(SlotUntouched());
}

TEST_F(GameTest, LevelOneRequestSoonAfterTheFirstUpdateIsDropped)
{
    auto game = BuildFromSlot();
    game->Update(FrameTime{0.016f, 1.0, false});
    SaveGameEvent.Emit(1);
    // Only one second has passed since the first update: the level 1 request is discarded without
    // a write, whereas the level 3 request above is written within frames.
    game->Update(FrameTime{0.016f, 2.0, false});
    EXPECT_EQ(game->GetPendingSaveLevel(), 0);
    EXPECT_TRUE(SlotUntouched());
}

TEST_F(GameTest, QueuedPopupHoldsThePlayTime)
{
    auto game = BuildFromSlot();
    Persistent& campaign = game->GetContext().GetCampaign();
    const double before = campaign.GetPlayTime();
    game->Update(FrameTime{0.5f, 0.5, false});
    const double played = campaign.GetPlayTime();
    // Measured as a difference, so the test does not depend on the campaign's starting play time.
    EXPECT_DOUBLE_EQ(played - before, 0.5);
    ShowOkPopup("paused", "", -1.0f);
    game->Update(FrameTime{0.5f, 1.0, false});
    EXPECT_EQ(campaign.GetPlayTime(), played);
}

TEST_F(GameTest, NewGamePlusAsksForItsRestartOnce)
{
    auto game = BuildFromSlot();
    auto step = std::make_shared<SequenceNewGamePlus>();
    step->m_type = SequenceNewGamePlus::kTypeName;
    step->m_state = 3; // the difficulty is chosen
    game->GetWorld().m_sequenceQueue.m_sequences.push_back(step);
    int restarts = 0;
    const ConnectionTagPtr restart = RestartGameEvent.Connect([&restarts] { ++restarts; });
    // Ten one-second frames, at times 1.0 to 10.0, give the step ample chance to ask again after
    // its first request.
    for (int frame = 0; frame < 10; ++frame) {
        game->Update(FrameTime{1.0f, 1.0 + frame, false});
    }
    EXPECT_EQ(restarts, 1);
    EXPECT_TRUE(game->GetContext().GetCampaign().IsNewGamePlus());
}

TEST_F(GameTest, DestroyedGameNoLongerHearsSaveRequests)
{
    auto game = BuildFromSlot();
    // Destroyed before the events are emitted; the test has no expectations and passes by getting
    // through both emits.
    game.reset();
    // Under the address sanitizer a handler left connected would touch freed memory.
    SaveGameEvent.Emit(3);
    FlushAssetsEvent.Emit();
}

} // namespace
} // namespace zov
