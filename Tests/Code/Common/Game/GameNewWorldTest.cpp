/*
 * Builds Games over campaigns in different states and checks what construction alone makes of
 * them: starting money, tag, carried-over progress and which campaign is played. No update is run.
 * Campaigns are shared by pointer, so what the Game changes in one can be read through the test's
 * own pointer. One test also passes a saved world from a first Game to a second through the
 * fixture's store and slots.
 */
#include "Game.h"

#include "FakeSaveFileStore.h"
#include "GameContext.h"
#include "GameEvents.h"
#include "Inventory.h"
#include "Persistent.h"
#include "PopupQueue.h"
#include "SaveSlots.h"
#include "SettingsHandler.h"
#include "SystemComponents.h"
#include "TerritoryDefinition.h"
#include "TestWorld.h"
#include "Variant.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace zov {
namespace {

// New worlds built by the Game over the sample content, into an empty slot.
class GameNewWorldTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { test::LoadTestWorldDefinitions(); }

    void SetUp() override
    {
        GetPopupQueue().clear();
        SettingsHandler& settings = SettingsHandler::CreateInstance();
        settings.Register("Session.CurrentProfile", "", Variant(Variant::Value(int32_t{0})), 1, 0);
        // The value 0 asks for a new world. The load test switches it to 1 once a save exists.
        settings.Register("Game.LoadSaveGame", "", Variant(Variant::Value(int32_t{0})), 0, 0);
        m_slots.Scan();
    }
    void TearDown() override
    {
        GetPopupQueue().clear();
        SettingsHandler::DestroyInstance();
    }

    std::shared_ptr<test::FakeSaveFileStore> m_store = std::make_shared<test::FakeSaveFileStore>();
    SaveSlots m_slots{m_store};
    SystemComponents m_components{nullptr, &m_slots, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
};

TEST_F(GameNewWorldTest, TutorialSkipAndNewGamePlusStartFromTheSkipOutset)
{
    struct Case
    {
        const char* label;
        bool tutorialSkipped;
        bool newGamePlus;
        int32_t money;
        int32_t certificates;
        const char* tag;
    };
    // "start" gives 200, "skip_tutorial" 500; a finished campaign held one certificate.
    const Case cases[] = {
        {"new campaign", false, false, 200, 0, ""},
        {"tutorial skipped", true, false, 500, 0, ""},
        {"new game plus", true, true, 500, 2, "post_ngp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case starts from the same progress and differs only in the two flags, so any
        // difference in the outcome comes from them.
        auto finished = std::make_shared<Persistent>();
        finished->SetTutorialSkipped(c.tutorialSkipped);
        finished->SetNewGamePlus(c.newGamePlus);
        finished->SetPlayTime(7200.0);
        finished->GetInventory().GetItemList().Add("treasure_completion_certificate");
        finished->GetShownPopupNames().insert("tutorial_first_turn");

        Game game(m_components, finished);
        const std::shared_ptr<Persistent>& played = game.GetContext().GetCampaignPointer();
        // Without new game plus the Game plays the very object it was given. With it, the progress
        // is carried into another one.
        EXPECT_EQ(played != finished, c.newGamePlus) << "new game plus plays a new campaign";
        EXPECT_FALSE(played->IsNewCampaign());
        EXPECT_EQ(played->GetMoney(), c.money);
        EXPECT_STREQ(played->GetCampaignTag().c_str(), c.tag);
        if (c.newGamePlus) {
            // The finished campaign held one certificate and the new one must hold two, so the old
            // one is kept and one more is added.
            EXPECT_EQ(played->GetInventory().GetItemList().CountName("treasure_completion_certificate"),
                      c.certificates);
            EXPECT_TRUE(played->IsTutorialSkipped());
            EXPECT_TRUE(played->IsNewGamePlus());
            EXPECT_EQ(played->GetPlayTime(), 7200.0);
            EXPECT_TRUE(played->GetShownPopupNames().contains("tutorial_first_turn"));
            // A second world of the same campaign is no longer a new one.
            Game next(m_components, played);
            // The campaign still has its new game plus flag, but building the first world cleared
            // its new-campaign mark. That is why this Game keeps the same object and does not
            // start over again.
            EXPECT_EQ(next.GetContext().GetCampaignPointer(), played);
        }
    }
}

} // namespace
} // namespace zov

namespace zov {
namespace {

TEST_F(GameNewWorldTest, SavedNewWorldLoadsIntoTheNextGame)
{
    int failures = 0;
    // A failed load is announced by this event, so the test counts calls; a count of 0 at the end
    // means the save was accepted.
    ConnectionTagPtr failed = LoadFailedEvent.Connect([&failures] { ++failures; });
    {
        // The inner scope ends the first Game before the store is examined and before the second
        // Game is built.
        Game first(m_components, std::make_shared<Persistent>());
    }
    ASSERT_FALSE(m_store->files.empty());
    // The slots are not scanned again, so they must already know of the save the first Game wrote.
    SettingsHandler::GetInstance()->SetValue("Game.LoadSaveGame", int32_t{1});
    Game second(m_components, std::make_shared<Persistent>());
    EXPECT_EQ(failures, 0);
}

TEST_F(GameNewWorldTest, NextWorldOfACampaignWithoutADifficultyTakesTheDefault)
{
    // A campaign under way, in a territory, that names no difficulty.
    auto campaign = std::make_shared<Persistent>();
    campaign->SetNewCampaign(false);
    // Stops the test before the first entry of an empty table would be read.
    ASSERT_GT(TerritoryDefinition::GetTable().GetCount(), 0u);
    campaign->SetCurrentTerritory(TerritoryDefinition::GetTable().GetAt(0).GetName().c_str());
    Game game(m_components, campaign);
    // The default is written into the campaign itself, so it shows through the pointer kept here.
    EXPECT_FALSE(campaign->GetDifficultyName().empty());
}

} // namespace
} // namespace zov
