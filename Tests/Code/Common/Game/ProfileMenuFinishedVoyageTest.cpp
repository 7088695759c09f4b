#include "ProfileMenu.h"

#include "Label.h"
#include "LocalizationHandler.h"
#include "PopupQueue.h"
#include "ProfileMenuEnvironment.h"
#include "ProfileScrollArea.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace zov {
namespace {

// A slot whose voyage is finished: the campaign starts afresh there (the slot is fresh)
// but keeps the survivors for new game plus, as the end-of-voyage popup tells the player.
class ProfileMenuFinishedVoyage : public ::testing::Test, protected test::ProfileMenuEnvironment
{
protected:
    ProfileMenuFinishedVoyage() : ProfileMenuEnvironment("ProfileMenuFinishedVoyage") {}

    void SaveHeader(int index, bool fresh, bool newGamePlus)
    {
        PersistentHeader header;
        header.SetNewCampaign(fresh);
        header.SetNewGamePlus(newGamePlus);
        header.SetPlayTime(125.0);
        header.SetDifficultyName("Regular");
        SaveInSlot(index, header);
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
