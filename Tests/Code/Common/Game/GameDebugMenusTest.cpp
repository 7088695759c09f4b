/*
 * Drives the debug menus of a Game: a test raises a request, runs one update, then looks at which
 * menu is open and what its rows say. Choices are made by calling the menu's select callback with
 * a row index, so no input is needed. Each test gets a fresh Game, but the popup queue, screen
 * layout, settings and debug toggles are shared by the whole process. Set-up therefore fills that
 * state before the Game is built, and tear-down puts it back once the Game is gone.
 */
#include "Game.h"

#include "DebugListMenu.h"
#include "DebugToggles.h"
#include "FakeSaveFileStore.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "MenuComponents.h"
#include "OutputArchive.h"
#include "Persistent.h"
#include "PopupQueue.h"
#include "QuestDefinition.h"
#include "QuestState.h"
#include "SaveGameEvent.h"
#include "SaveSlots.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"
#include "SettingsHandler.h"
#include "SystemComponents.h"
#include "TestWorld.h"
#include "Variant.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace zov {
namespace {

// A Game over an empty world (its slot is damaged, so the load leaves a clean world
// without actors) with menu components that need no services.
class GameDebugMenusTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Definitions and request names are set up once for the suite. The names must be declared
        // before a test raises one by its text.
        test::LoadTestWorldDefinitions();
        Game::DeclareDebugRequests();
    }

    void SetUp() override
    {
        GetPopupQueue().clear();
        SetScreenCount(1);
        ScreenLayout& layout = GetMutableScreenLayout(0);
        layout.virtualSize = fpVector2(1920.0f, 1080.0f);
        layout.visibleRect = fpRect(0.0f, 0.0f, 1920.0f, 1080.0f);
        m_settings = &SettingsHandler::CreateInstance();
        m_settings->Register("Session.CurrentProfile", "", Variant(Variant::Value(int32_t{0})), 1, 0);
        // The value 1 makes the Game load slot 0 instead of starting a new world, which is why a
        // slot file is planted below.
        m_settings->Register("Game.LoadSaveGame", "", Variant(Variant::Value(int32_t{1})), 0, 0);
        m_settings->Register("Menus.TriggerMenu", "", Variant(Variant::Value(std::string())), 0, 0);
        // The file goes into the store before the scan, so that the slots already know of it when
        // the Game is built.
        m_store->files[SaveSlots::GetSlotFileName(0)] = {1, 0xde, 0xad};
        m_slots.Scan();
        m_game = std::make_unique<Game>(m_components, std::make_shared<Persistent>());
    }

    void TearDown() override
    {
        // The Game goes first, while the settings it was built with still exist.
        m_game.reset();
        // Updates do not lower this toggle, so left raised it would block saving in later tests.
        DeclareDebugToggle("disableSave").store(false);
        GetPopupQueue().clear();
        SettingsHandler::DestroyInstance();
    }

    // One update, as the frame runs them.
    void Step() { m_game->Update(FrameTime{0.016f, 1.0, false}); }

    std::string OpenTitle() const
    {
        // With no menu open the title reads as empty, so a comparison fails instead of following a
        // null pointer.
        const DebugListMenu* menu = m_game->GetDebugMenu();
        return menu ? menu->GetTitle()->GetDisplayText() : std::string();
    }

    SettingsHandler* m_settings = nullptr;
    // Members are built in this order: the slots take the store, and the components take the
    // addresses of the slots and the menu components. The Game comes last, so it is also destroyed
    // before everything it was given.
    std::shared_ptr<test::FakeSaveFileStore> m_store = std::make_shared<test::FakeSaveFileStore>();
    SaveSlots m_slots{m_store};
    MenuComponents m_menuComponents{nullptr, nullptr, {}, nullptr, std::string(), std::string()};
    SystemComponents m_components{nullptr, &m_slots, nullptr, nullptr, nullptr, nullptr, nullptr, &m_menuComponents};
    std::unique_ptr<Game> m_game;
};

TEST_F(GameDebugMenusTest, ARequestWhileAMenuIsOpenOnlyClosesIt)
{
    // Raised by name, as the command line's switch does.
    ASSERT_TRUE(RaiseDebugToggle("quests"));
    Step();
    EXPECT_EQ(OpenTitle(), "Toggle Quest");
    // The update that opens the menu also lowers the request, otherwise the next update would see
    // it again and close the menu.
    EXPECT_FALSE(IsDebugToggleOn("quests"));

    // Another menu's request closes the open one and opens nothing.
    ASSERT_TRUE(RaiseDebugToggle("gifts"));
    Step();
    EXPECT_EQ(m_game->GetDebugMenu(), nullptr);
    EXPECT_FALSE(IsDebugToggleOn("gifts"));

    // The earlier request was used up by closing the quest menu, so it has to be raised again to
    // open its own.
    ASSERT_TRUE(RaiseDebugToggle("gifts"));
    Step();
    EXPECT_EQ(OpenTitle(), "Select Gift");
    // And the same request closes its own menu.
    ASSERT_TRUE(RaiseDebugToggle("gifts"));
    Step();
    EXPECT_EQ(m_game->GetDebugMenu(), nullptr);
}

TEST_F(GameDebugMenusTest, RequestsThatNeedAStateOrAnActorDoNothingWithout)
{
    int saves = 0;
    ConnectionTagPtr listening = SaveGameEvent.Connect([&saves](SaveGameFrequency level) {
        // The level is checked only when the event fires. The counter is what shows whether it
        // fired at all.
        EXPECT_EQ(level, 1);
        ++saves;
    });

    // No living current actor: no modifier menu.
    Game::RaiseDebugRequest(Game::kDebugSetModifier);
    Step();
    EXPECT_EQ(m_game->GetDebugMenu(), nullptr);
    EXPECT_FALSE(Game::IsDebugRequestRaised(Game::kDebugSetModifier));

    // A roaming save only while roaming.
    m_game->GetContext().SetState(GameState::Tactics);
    Game::RaiseDebugRequest(Game::kDebugTestRoamingSave);
    Step();
    // Outside roaming the request is dropped, not kept for later: the count stays 0 here, and only
    // the second request brings it to 1.
    EXPECT_EQ(saves, 0);
    EXPECT_FALSE(Game::IsDebugRequestRaised(Game::kDebugTestRoamingSave));
    m_game->GetContext().SetState(GameState::Roaming);
    Game::RaiseDebugRequest(Game::kDebugTestRoamingSave);
    Step();
    EXPECT_EQ(saves, 1);
}

TEST_F(GameDebugMenusTest, DisabledSavesStayDisabledUntilLowered)
{
    Game::RaiseDebugRequest(Game::kDebugDisableSave);
    Step();
    // A toggle, not a request: the poll leaves it raised.
    EXPECT_TRUE(Game::IsDebugRequestRaised(Game::kDebugDisableSave));
    // Holding this pointer keeps any earlier archive alive, so a new archive cannot reuse its
    // address and pass for the old one.
    const std::shared_ptr<OutputArchive> before = m_game->GetPendingArchive();
    m_game->SaveWorld();
    EXPECT_EQ(m_game->GetPendingArchive(), before);

    DeclareDebugToggle("disableSave").store(false);
    m_game->SaveWorld();
    // The earlier pointer may be null, so both checks are needed to show that a new archive was
    // made.
    EXPECT_NE(m_game->GetPendingArchive(), nullptr);
    EXPECT_NE(m_game->GetPendingArchive(), before);
}

TEST_F(GameDebugMenusTest, TogglingAQuestMarksItsLineAndKeepsTheMenuOpen)
{
    Game::RaiseDebugRequest(Game::kDebugQuests);
    Step();
    DebugListMenu* menu = m_game->GetDebugMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_FALSE(menu->GetRows().empty());
    // Row 0 is taken to be the first quest of the table, so the menu must list quests in table
    // order.
    const std::string quest = QuestDefinition::GetTable().GetAt(0).GetName().c_str();
    QuestState& quests = m_game->GetContext().GetCampaign().GetQuestState();
    ASSERT_FALSE(quests.IsCompleted(quest));

    menu->m_onSelectIndex(0);
    EXPECT_TRUE(quests.IsCompleted(quest));
    EXPECT_EQ(menu->GetRows()[0]->GetDisplayText(), quest + " X");
    menu->m_onSelectIndex(0);
    EXPECT_FALSE(quests.IsCompleted(quest));
    EXPECT_EQ(menu->GetRows()[0]->GetDisplayText(), quest);
    Step();
    // The same pointer means the menu survived both choices and the update, and was not closed and
    // rebuilt.
    EXPECT_EQ(m_game->GetDebugMenu(), menu);
}

TEST_F(GameDebugMenusTest, AChoiceThatEndsTheMenuClosesItAndTheNextUpdateDropsIt)
{
    Game::RaiseDebugRequest(Game::kDebugLevels);
    Step();
    DebugListMenu* menu = m_game->GetDebugMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_FALSE(menu->GetRows().empty());
    const std::string line = menu->GetRows()[0]->GetDisplayText();
    // The encounter is the text before the first " - ", so "Harbor - Night" would give "Harbor".
    // Without a separator the whole line is taken.
    const std::string encounter = line.substr(0, line.find(" - "));
    ASSERT_FALSE(encounter.empty());

    menu->m_onSelectIndex(0);
    ASSERT_NE(m_game->GetContext().m_encounterTrigger, nullptr);
    EXPECT_EQ(m_game->GetContext().m_encounterTrigger->m_encounterName, encounter);
    EXPECT_TRUE(m_game->GetContext().m_encounterTrigger->m_nodeName.empty());
    // The choice only marks the menu closed. The Game still owns it until the next update, so it
    // can be read here but not after that.
    EXPECT_TRUE(menu->IsClosed());
    // The trigger would start that encounter in this empty world.
    m_game->GetContext().m_encounterTrigger.reset();
    Step();
    EXPECT_EQ(m_game->GetDebugMenu(), nullptr);
}

} // namespace
} // namespace zov
