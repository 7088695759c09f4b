/*
 * Builds the cutscene menu over generated definitions and checks which cutscenes it offers and
 * what its buttons and the cancel input call. The number on offer comes from the
 * Game.CutscenesPlayed setting and, in some cases, from the save slots, so the tests prepare both
 * before they construct a menu. The definition table and the settings singleton are global; they
 * are filled before each test and cleared after it.
 */
#include "CutsceneMenu.h"

#include "CompoundButton.h"
#include "CutsceneDefinition.h"
#include "DefinitionLoader.h"
#include "FakeSaveFileStore.h"
#include "FrontEndWidgets.h"
#include "GameMenuBundle.h"
#include "IndicatorBar.h"
#include "MenuDefinition.h"
#include "SaveSlots.h"
#include "SettingsHandler.h"
#include "SystemComponents.h"
#include "UserInput.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

// The cutscene menu over six cutscenes of the test's own and three slots on an
// in-memory disk.
class CutsceneMenuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::RegisterFrontEndWidgetKinds();
        LoadDefinitionFile(MenuDefinition::GetTable(), "Definitions/menus.xml");
        std::string xml = "<CutsceneDefinitions>";
        // Makes scene_0 to scene_5 in table order. The menu offers a run from the start of the
        // table, so the number in a name is also its expected place.
        for (int i = 0; i < 6; ++i) {
            const std::string n = std::to_string(i);
            xml += "<CutsceneDefinition><Name>scene_" + n + "</Name><LocalizedNameId>scene_name_" + n +
                   "</LocalizedNameId></CutsceneDefinition>";
        }
        xml += "</CutsceneDefinitions>";
        pugi::xml_document document;
        ASSERT_TRUE(document.load_string(xml.c_str()));
        // Entries left by other tests would come before these six and break both the names and the
        // limit of six.
        CutsceneDefinition::GetTable().Clear();
        LoadDefinitionEntries(CutsceneDefinition::GetTable(), document.document_element(), "cutscenes_test.xml");
        m_settings = &SettingsHandler::CreateInstance();
        m_settings->Register("Game.CutscenesPlayed", "", Variant(Variant::Value(int32_t{0})), 4, 0);
        m_settings->Register("Session.CurrentProfile", "", Variant(Variant::Value(int32_t{0})), 1, 0);
    }
    void TearDown() override
    {
        CutsceneDefinition::GetTable().Clear();
        SettingsHandler::DestroyInstance();
    }

    void SaveCampaign(int index, bool newGamePlus, int32_t territory)
    {
        PersistentHeader header;
        header.SetNewCampaign(false);
        header.SetNewGamePlus(newGamePlus);
        header.NoteTerritoryEntered(territory);
        // SetCurrentSaved takes no slot index, so the profile has to be chosen first for the
        // header to land in the intended slot.
        m_slots.SetCurrentProfile(index);
        m_slots.SetCurrentSaved(header, SaveSlots::GetSlotFileName(index));
    }

    test::GameMenuBundle m_bundle{"CutsceneMenuTest", 1920, 1080};
    SaveSlots m_slots{std::make_shared<test::FakeSaveFileStore>()};
    // Points into m_slots and m_bundle, so it has to stay declared after them: they are built
    // before it and destroyed after it.
    SystemComponents m_system{nullptr, &m_slots, nullptr, nullptr, nullptr, nullptr, &m_bundle.Assets(),
                              m_bundle.Components()};
    // The singleton made in SetUp, not owned here; invalid once TearDown has destroyed it.
    SettingsHandler* m_settings = nullptr;
};

TEST_F(CutsceneMenuTest, TheSettingAndTheSlotsUnlockCutscenes)
{
    const struct
    {
        const char* what;
        int32_t played;
        int slot;        // -1: all three slots empty
        bool newGamePlus;
        // Counted from zero, so 2 is the third territory.
        int32_t territory;
        // With empty slots this is played + 1, cut to the six in the table: 0 gives 1 and 9 gives
        // 6. With 0 played the slots can raise it, to 5 for a finished campaign. The second row
        // has one too but still expects 3 + 1 = 4.
        size_t offered;
    } cases[] = {
        {"nothing played, empty slots: the first only", 0, -1, false, 0, 1},
        {"three played: the slots are not looked at", 3, 1, true, 0, 4},
        {"a finished campaign", 0, 2, true, 0, 5},
        {"a campaign in the third territory", 0, 0, false, 2, 4},
        {"a campaign behind the setting", 2, 0, false, 0, 3},
        {"more than the table holds", 9, -1, false, 0, 6},
    };
    for (const auto& c : cases) {
        // The slots outlive a row. The finished campaign saved in slot 2 by the third row would
        // otherwise raise the fourth from 4 to 5.
        for (int i = 0; i < SaveSlots::kSlotCount; ++i) {
            m_slots.ResetSlot(i);
        }
        if (c.slot >= 0) {
            SaveCampaign(c.slot, c.newGamePlus, c.territory);
        }
        m_settings->SetValue("Game.CutscenesPlayed", c.played);
        auto menu = std::make_shared<CutsceneMenu>(m_bundle.Components(), &m_system);
        // An ASSERT, because the loop below indexes the names up to c.offered.
        ASSERT_EQ(menu->GetCutsceneNames().size(), c.offered) << c.what;
        EXPECT_EQ(menu->m_buttons.size(), c.offered) << c.what;
        for (size_t i = 0; i < c.offered; ++i) {
            EXPECT_EQ(menu->GetCutsceneNames()[i], "scene_" + std::to_string(i)) << c.what;
            EXPECT_EQ(menu->m_buttons[i]->GetTextKey(), "scene_name_" + std::to_string(i)) << c.what;
        }
    }
}

TEST_F(CutsceneMenuTest, AButtonNamesItsCutsceneAndCancelGoesBack)
{
    m_settings->SetValue("Game.CutscenesPlayed", int32_t{2});
    auto menu = std::make_shared<CutsceneMenu>(m_bundle.Components(), &m_system);
    std::vector<std::string> chosen;
    int backs = 0;
    menu->m_onSelect = [&chosen](const std::string& name) { chosen.push_back(name); };
    menu->m_onBack = [&backs] { ++backs; };
    ASSERT_EQ(menu->m_buttons.size(), 3u);
    // Clicked last to first, so a callback bound to the wrong cutscene would show in the recorded
    // order.
    menu->m_buttons[2]->Click();
    menu->m_buttons[0]->Click();
    EXPECT_EQ(chosen, (std::vector<std::string>{"scene_2", "scene_0"}));

    ASSERT_NE(menu->GetIndicatorBar(), nullptr);
    ASSERT_EQ(menu->GetIndicatorBar()->GetEntries().size(), 1u);
    // An unset pressSound turns into "x" and fails, so the entry must set its sound explicitly to
    // an empty one.
    EXPECT_TRUE(menu->GetIndicatorBar()->GetEntries()[0].pressSound.value_or("x").empty()) << "Back plays the sound";
    UserInput cancel;
    cancel.Press("menu_cancel", true);
    // The call reports the press as handled and runs m_onBack before it returns, so the count can
    // be checked at once.
    EXPECT_TRUE(menu->HandleInput(cancel));
    EXPECT_EQ(backs, 1);
}

} // namespace
} // namespace zov
