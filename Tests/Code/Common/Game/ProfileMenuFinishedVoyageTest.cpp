#include "ProfileMenu.h"

#include "DefinitionLoader.h"
#include "DifficultyDefinition.h"
#include "FakeSaveFileStore.h"
#include "FrontEndWidgets.h"
#include "GameMenuBundle.h"
#include "Label.h"
#include "LocalizationHandler.h"
#include "MenuDefinition.h"
#include "PopupQueue.h"
#include "ProfileScrollArea.h"
#include "SaveSlots.h"
#include "SystemComponents.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace zov {
namespace {

// A slot whose voyage is finished: the campaign starts afresh there (the slot is fresh)
// but keeps the survivors for new game plus, as the end-of-voyage popup tells the player.
class ProfileMenuFinishedVoyage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::RegisterFrontEndWidgetKinds();
        LoadDefinitionFile(MenuDefinition::GetTable(), "Definitions/menus.xml");
        LoadDefinitionFile(DifficultyDefinition::GetTable(), "Definitions/difficulties.xml");
        GetPopupQueue().clear();
    }
    void TearDown() override { GetPopupQueue().clear(); }

    void SaveHeader(int index, bool fresh, bool newGamePlus)
    {
        PersistentHeader header;
        header.SetNewCampaign(fresh);
        header.SetNewGamePlus(newGamePlus);
        header.SetPlayTime(125.0);
        header.SetDifficultyName("Regular");
        m_slots.SetCurrentProfile(index);
        m_slots.SetCurrentSaved(header, SaveSlots::GetSlotFileName(index));
    }

    static std::string Text(ProfileMenu& menu, int index, const char* name)
    {
        const Label* label = menu.GetScrollArea()->GetChildren()[static_cast<size_t>(index)]->FindChild<Label>(name);
        if (label == nullptr) {
            return "<no " + std::string(name) + ">";
        }
        // A keyed text by its key, a composed one as shown.
        return label->GetTextKey().empty() ? label->GetDisplayText() : std::string(label->GetTextKey());
    }

    test::GameMenuBundle m_bundle{"ProfileMenuFinishedVoyage", 1920, 1080};
    SaveSlots m_slots{std::make_shared<test::FakeSaveFileStore>()};
    SystemComponents m_system{nullptr, &m_slots, nullptr, nullptr, nullptr, nullptr, &m_bundle.Assets(),
                              m_bundle.Components()};
};

TEST_F(ProfileMenuFinishedVoyage, TheSlotIsNotShownAsAnEmptyProfile)
{
    const std::string empty = "menu_profile_slot_empty_header";
    const std::string numbered = LocalizationHandler::GetTextOrKey("menu_profile_header") + " 2";
    const struct
    {
        bool fresh;
        bool newGamePlus;
        std::string header;
        std::string details;
    } cases[] = {
        // Finished: numbered, and the details say the survivors go on.
        {true, true, numbered, "menu_profile_slot_finished_details"},
        // Never started: empty, as before.
        {true, false, empty, "menu_profile_slot_empty_details"},
        // Under way: its play time.
        {false, false, numbered, "00:02:05"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header + " / " + c.details);
        SaveHeader(1, c.fresh, c.newGamePlus);
        const auto menu = std::make_shared<ProfileMenu>(m_bundle.Components(), &m_system);
        EXPECT_EQ(Text(*menu, 1, "label_header"), c.header);
        EXPECT_EQ(Text(*menu, 1, "label_time"), c.details);
        // Selecting a finished slot still starts the new voyage (no save is loaded).
        EXPECT_EQ(menu->IsSlotUsed(1), !c.fresh);
    }
}

} // namespace
} // namespace zov
