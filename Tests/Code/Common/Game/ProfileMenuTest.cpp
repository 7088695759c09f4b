/*
 * Builds a ProfileMenu over save slots that were written beforehand and checks what it shows, what
 * it allows and what it changes in those slots. The slot headers go in first through UseSlot, then
 * Make builds the menu, so each menu starts from the saved state. The indicator bar and an erase
 * are looked at only after an Update, because the menu does that work there and not at the call.
 * The slots outlive the menu, so a test can compare the menu's view with the stored header.
 */
#include "ProfileMenu.h"

#include "FrameTime.h"
#include "IndicatorBar.h"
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

// The sample profile menu over three slots on an in-memory disk.
class ProfileMenuTest : public ::testing::Test, protected test::ProfileMenuEnvironment
{
protected:
    ProfileMenuTest() : ProfileMenuEnvironment("ProfileMenuTest") {}

    // A campaign of that play time in slot index.
    void UseSlot(int index, double seconds)
    {
        // The false flag is what makes the slot count as used; a header still marked as a new
        // campaign is treated as an empty slot.
        PersistentHeader header;
        header.SetNewCampaign(false);
        header.SetPlayTime(seconds);
        header.SetDifficultyName("Regular");
        // The tests rely on the saved slot being the current one afterwards: after UseSlot(2) the
        // menu opens with its focus on index 2.
        SaveInSlot(index, header);
    }

    // The scroll area's children stand in slot order, so the index picks the slot and the name is
    // searched only inside it. The index is not checked against the number of children.
    static Label& SlotLabel(ProfileMenu& menu, int index, const char* name)
    {
        Label* label = menu.GetScrollArea()->GetChildren()[static_cast<size_t>(index)]->FindChild<Label>(name);
        EXPECT_NE(label, nullptr) << name;
        return *label;
    }
};

TEST_F(ProfileMenuTest, ThreeEmptySlotsOfferNoErase)
{
    std::shared_ptr<ProfileMenu> menu = Make();
    ASSERT_NE(menu->GetScrollArea(), nullptr);
    ASSERT_EQ(menu->GetScrollArea()->GetChildren().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(menu->IsSlotUsed(i));
        EXPECT_EQ(SlotLabel(*menu, i, "label_header").GetTextKey(), "menu_profile_slot_empty_header");
        EXPECT_EQ(SlotLabel(*menu, i, "label_time").GetTextKey(), "menu_profile_slot_empty_details");
        EXPECT_EQ(SlotLabel(*menu, i, "label_difficulty").GetDisplayText(), "");
    }
    // Entry 1 of the bar is the erase button; its excluded flag is read after an Update.
    menu->Update(FrameTime{});
    ASSERT_NE(menu->GetIndicatorBar(), nullptr);
    EXPECT_TRUE(menu->GetIndicatorBar()->GetEntries()[1].excluded);
}

TEST_F(ProfileMenuTest, UsedSlotShowsItsNumberPlayTimeAndDifficulty)
{
    const struct
    {
        double seconds;
        const char* time;
    } cases[] = {{3725.0, "01:02:05"}, {100.0 * 3600.0, "100:00:00"}};
    // 3725 s is 1 h, 2 min and 5 s. 100 hours shows that the hours neither wrap into days nor stop
    // at two digits. The second pass overwrites the same slot and needs a new menu to show it.
    for (const auto& c : cases) {
        UseSlot(2, c.seconds);
        std::shared_ptr<ProfileMenu> menu = Make();
        EXPECT_TRUE(menu->IsSlotUsed(2));
        EXPECT_EQ(SlotLabel(*menu, 2, "label_header").GetDisplayText(),
                  LocalizationHandler::GetTextOrKey("menu_profile_header") + " 3");
        EXPECT_EQ(SlotLabel(*menu, 2, "label_time").GetDisplayText(), c.time);
        EXPECT_EQ(SlotLabel(*menu, 2, "label_difficulty").GetTextKey(), "difficulty_regular_name");
        // The current profile's slot has the focus, and a used one can be erased.
        EXPECT_EQ(menu->GetScrollArea()->GetFocusedIndex(), 2);
        menu->Update(FrameTime{});
        EXPECT_FALSE(menu->GetIndicatorBar()->GetEntries()[1].excluded);
    }
}

TEST_F(ProfileMenuTest, EraseHappensOnlyOnYesAndAtTheNextUpdate)
{
    UseSlot(1, 60.0);
    std::shared_ptr<ProfileMenu> menu = Make();
    // Neither 0 nor -1 is a yes. The Update after each answer proves that no erase was left
    // pending, and the slot has to survive both for the rest of the test.
    for (const int answer : {0, -1}) {
        menu->OnEraseAnswer(answer);
        menu->Update(FrameTime{});
        EXPECT_TRUE(menu->IsSlotUsed(1)) << answer;
        EXPECT_FALSE(m_slots.GetSlot(1).GetHeader().IsNewCampaign()) << answer;
    }
    menu->ConfirmErase();
    ASSERT_EQ(GetPopupQueue().size(), 1u);
    // This presses the button without the focus: 1 when button 0 has it, otherwise 0. Which answer
    // that gives depends on the popup's starting focus.
    GetPopupQueue().back()->Press(GetPopupQueue().back()->GetFocusedButton() == 0 ? 1 : 0);
    // Whatever the focus, the answer is by button: press "yes" for certain.
    menu->OnEraseAnswer(1);
    EXPECT_TRUE(menu->IsSlotUsed(1)) << "not before the next update";
    menu->Update(FrameTime{});
    EXPECT_FALSE(menu->IsSlotUsed(1));
    EXPECT_TRUE(m_slots.GetSlot(1).GetHeader().IsNewCampaign());
    EXPECT_EQ(SlotLabel(*menu, 1, "label_header").GetTextKey(), "menu_profile_slot_empty_header");
    EXPECT_EQ(m_slots.GetCurrentIndex(), 1) << "the profile setting stays";
}

TEST_F(ProfileMenuTest, OnlyTheFocusedSlotIsSelected)
{
    // Slot 0 has the focus here, so SelectSlot(1) must neither call m_onSelect nor move the
    // current index, while SelectFocused calls it exactly once.
    UseSlot(0, 10.0);
    std::shared_ptr<ProfileMenu> menu = Make();
    int selected = 0;
    menu->m_onSelect = [&selected] { ++selected; };
    menu->SelectSlot(1);
    EXPECT_EQ(selected, 0);
    EXPECT_EQ(m_slots.GetCurrentIndex(), 0);
    menu->SelectFocused();
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(m_slots.GetCurrentIndex(), 0);
}

} // namespace
} // namespace zov
