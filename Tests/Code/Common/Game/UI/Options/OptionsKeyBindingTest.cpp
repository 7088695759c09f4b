/*
 * Checks the key binding row of the controls page: its two slots, which of them is chosen, what it
 * asks for and what it does to the indicator bar. Focus chooses a slot, presses reach the row
 * through HandleInput or through the slot buttons, and a request for a rebind leaves through the
 * callback, which here only records it. The active slot and the kept column are static, so they
 * pass from one row to the next, and the cases move the focus by hand with OnBlur and OnFocus. The
 * last case checks which actions get a row.
 */
#include "Button.h"
#include "DefinitionLoader.h"
#include "GameMenuBundle.h"
#include "Indicator.h"
#include "IndicatorBar.h"
#include "InputContext.h"
#include "InputHandler.h"
#include "MenuComponents.h"
#include "MenuDefinition.h"
#include "MenuItemDesc.h"
#include "OptionsKeyBinding.h"
#include "ScopedDefinitionTables.h"
#include "UserInput.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace zov {
namespace {

using Rebind = std::tuple<int32_t, std::string, std::string, std::string>;

// Builds a fresh input for each call, so that no press is carried over into the next one.
UserInput KeyRowPress(const char* action)
{
    UserInput input;
    input.SetDeviceType(InputDeviceMouseAndKeyboard);
    input.Press(action, true);
    return input;
}

// Two binding rows of the sample art over a "controls" context holding J and K
// (and a pad button) for "jump", J for "duck", and a bar with the options
// screen's four entries; the rows' rebind requests are recorded.
class OptionsKeyBindingTest : public ::testing::Test
{
protected:
    OptionsKeyBindingTest()
    {
        LoadDefinitionFile(MenuDefinition::GetTable(), "Definitions/menus.xml");
        m_bar = std::make_shared<IndicatorBar>(&m_components, nullptr, MenuItemDesc::Empty(), SpriteRef());
        // The order of binding decides the slots: with the keyboard in use J fills slot 1 and K
        // slot 2, and the pad button between them is passed over.
        for (const char* input : {"Key.J", "Gamepad.A", "Key.K"}) {
            m_controls->Bind("jump", input);
        }
        m_controls->Bind("duck", "Key.J");
        m_input.AddContext(m_controls);
        // Entries 0 and 1 are the screen's own. Entries 2 and 3 start empty and excluded; a
        // focused row fills them with its set and clear hints.
        m_bar->SetEntries(IndicatorBarEntry("menu_cancel", "", nullptr, 0),
                          IndicatorBarEntry("menu_sell", "menu_options_reset", nullptr, 0),
                          IndicatorBarEntry("", "", nullptr, 0), IndicatorBarEntry("", "", nullptr, 0));
        m_bar->SetEntryExcluded(2, true);
        m_bar->SetEntryExcluded(3, true);
    }

    std::shared_ptr<OptionsKeyBinding> MakeRow(const char* action)
    {
        // The callback captures the fixture and only records, so the bindings in m_controls stay
        // as they were after a request. A row must not be used after the fixture is gone.
        auto row = std::make_shared<OptionsKeyBinding>(
            &m_components, "menu_options_input_jump", "menu_options_input_jump_desc", action,
            [this](int32_t operation, const std::string& actionName, const std::string& input,
                   const std::string& other) { m_rebinds.emplace_back(operation, actionName, input, other); },
            m_bar.get());
        EXPECT_NE(row->GetSlotButton1(), nullptr);
        EXPECT_NE(row->GetSlotButton2(), nullptr);
        return row;
    }
    bool Handle(OptionsKeyBinding& row, const char* action)
    {
        UserInput input = KeyRowPress(action);
        return row.HandleInput(input);
    }
    // Which slot shows focused and toggled: 0 none, 1 or 2; -1 when the two disagree.
    static int32_t ChosenSlot(const OptionsKeyBinding& row)
    {
        const bool focused1 = row.GetSlotButton1()->IsFocused();
        const bool focused2 = row.GetSlotButton2()->IsFocused();
        if (focused1 != row.GetSlotButton1()->m_toggled || focused2 != row.GetSlotButton2()->m_toggled) {
            return -1;
        }
        // Slot 1 is looked at first, so the answer is 1 if both slots are chosen.
        return focused1 ? 1 : (focused2 ? 2 : 0);
    }
    std::vector<bool> ExcludedEntries() const
    {
        std::vector<bool> excluded;
        for (const IndicatorBarEntry& entry : m_bar->GetEntries()) {
            excluded.push_back(entry.excluded);
        }
        return excluded;
    }

    // The order of these members matters: m_components takes the addresses of the bundle's assets
    // and of m_input and so comes after both. As members are destroyed in reverse order, the
    // pointers stay valid as long as m_components lives.
    test::ScopedDefinitionTables m_tables;
    test::GameMenuBundle m_bundle{"OptionsKeyBindingTest", 1920, 1080};
    InputHandler m_input;
    std::shared_ptr<InputContext> m_controls = std::make_shared<InputContext>("controls");
    MenuComponents m_components{&m_bundle.Assets(), &m_input, {}, nullptr, "menu_ok", "menu_cancel"};
    std::shared_ptr<IndicatorBar> m_bar;
    std::vector<Rebind> m_rebinds;
};

TEST_F(OptionsKeyBindingTest, FocusActivatesSlotOneAndSwapsTheBarsEntries)
{
    auto row = MakeRow("jump");
    EXPECT_EQ(row->GetSlotIndicator1()->GetBoundInput(), "Key.J");
    EXPECT_EQ(row->GetSlotIndicator2()->GetBoundInput(), "Key.K");
    EXPECT_FALSE(row->IsActive());

    row->OnFocus();
    EXPECT_TRUE(row->IsActive());
    EXPECT_TRUE(row->IsFocused());
    EXPECT_EQ(ChosenSlot(*row), 1);
    // The focus goes to a slot and not to the row's main button, though the row as a whole counts
    // as focused.
    EXPECT_FALSE(row->GetMainButton()->IsFocused());
    // Focus turns the flags from {false, false, true, true} into these: the reset entry makes room
    // for the two slot entries, and the blur below restores the old set.
    EXPECT_EQ(ExcludedEntries(), (std::vector<bool>{false, true, false, false}));
    EXPECT_EQ(m_bar->GetEntries()[2].labelKey, "menu_options_set_input");
    EXPECT_EQ(m_bar->GetEntries()[3].labelKey, "menu_options_clear_input");

    row->OnBlur();
    EXPECT_FALSE(row->IsActive());
    EXPECT_FALSE(row->IsFocused());
    EXPECT_EQ(ChosenSlot(*row), 0);
    EXPECT_EQ(ExcludedEntries(), (std::vector<bool>{false, false, true, true}));
    EXPECT_TRUE(m_rebinds.empty());
}

TEST_F(OptionsKeyBindingTest, ASecondPressOnTheChosenSlotAsksForARebind)
{
    auto row = MakeRow("jump");
    row->OnFocus();
    // Slot 1 is chosen by the focus: accept asks at once.
    EXPECT_TRUE(Handle(*row, "menu_accept"));
    // Slot 2 takes one press to choose and a second to ask.
    row->GetSlotButton2()->OnActivate();
    EXPECT_EQ(ChosenSlot(*row), 2);
    // Still only the request from slot 1; the first press on slot 2 has moved the choice and asked
    // for nothing.
    EXPECT_EQ(m_rebinds.size(), 1u);
    row->GetSlotButton2()->OnActivate();
    // The info action clears the chosen slot.
    EXPECT_TRUE(Handle(*row, "menu_info"));
    // Each record holds the operation, the action, the chosen slot's input and the other slot's
    // input. Operation 0 asks for a new input for slot 1, 1 for slot 2, and 3 clears slot 2, so
    // the two keys change places once slot 2 is chosen.
    EXPECT_EQ(m_rebinds, (std::vector<Rebind>{{0, "jump", "Key.J", "Key.K"},
                                              {1, "jump", "Key.K", "Key.J"},
                                              {3, "jump", "Key.K", "Key.J"}}));
}

TEST_F(OptionsKeyBindingTest, SidewaysMovesStayBetweenTheSlots)
{
    struct Case
    {
        const char* name;
        int32_t fromSlot;
        const char* action;
        // False means that the row leaves the press to the page, as for left on slot 1, where no
        // slot lies further left.
        bool used;
        int32_t toSlot;
    };
    const Case cases[] = {
        {"right on slot 2", 2, "menu_right", true, 2},
        {"left on slot 2", 2, "menu_left", true, 1},
        {"right on slot 1", 1, "menu_right", true, 2},
        {"left on slot 1 is the page's", 1, "menu_left", false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto row = MakeRow("jump");
        // The active slot is static, so focus has to set it anew: the third case ends on slot 2
        // and the fourth has to start on slot 1.
        row->OnFocus();
        if (c.fromSlot == 2) {
            row->OnSlot2Pressed();
        }
        ASSERT_EQ(ChosenSlot(*row), c.fromSlot);
        EXPECT_EQ(Handle(*row, c.action), c.used);
        EXPECT_EQ(ChosenSlot(*row), c.toSlot);
        EXPECT_EQ(OptionsKeyBinding::GetActiveSlot(), c.toSlot);
    }
    EXPECT_TRUE(m_rebinds.empty());
}

TEST_F(OptionsKeyBindingTest, MovingDownFromSlotTwoKeepsTheColumnUntilASidewaysPress)
{
    auto first = MakeRow("jump");
    auto second = MakeRow("duck");
    first->OnFocus();
    first->OnSlot2Pressed();
    // Up and down are left for the page, which moves the focus on.
    EXPECT_FALSE(Handle(*first, "menu_down"));
    EXPECT_TRUE(OptionsKeyBinding::GetKeepSlotColumn());
    // The row left the down press unused, so the test moves the focus itself. The column survives
    // the blur only through the static flag checked above.
    first->OnBlur();
    second->OnFocus();
    EXPECT_TRUE(second->IsActive());
    EXPECT_EQ(ChosenSlot(*second), 2);

    // A sideways press forgets the column: the next row starts on slot 1 again.
    EXPECT_FALSE(Handle(*second, "menu_down"));
    // Left moves the choice from slot 2 to slot 1 and also drops the flag that the down press had
    // kept.
    EXPECT_TRUE(Handle(*second, "menu_left"));
    EXPECT_FALSE(OptionsKeyBinding::GetKeepSlotColumn());
    second->OnBlur();
    first->OnFocus();
    EXPECT_EQ(ChosenSlot(*first), 1);
}

TEST_F(OptionsKeyBindingTest, RowsFollowTheMenuSwitches)
{
    // A local definition, so the result depends on the four switches set here and not on the
    // loaded table.
    MenuDefinition menus;
    menus.m_inputShowPreviousActions = false;
    menus.m_inputShowQuickActions = false;
    menus.m_miniMapToggleInput = false;
    menus.m_enableZoom = false;
    const std::vector<std::string> fewest = OptionsKeyBinding::GetRowActions(menus);
    EXPECT_EQ(fewest.size(), 14u);
    EXPECT_EQ(fewest.back(), "next_character");

    menus.m_inputShowPreviousActions = true;
    menus.m_inputShowQuickActions = true;
    menus.m_miniMapToggleInput = true;
    menus.m_enableZoom = true;
    const std::vector<std::string> all = OptionsKeyBinding::GetRowActions(menus);
    ASSERT_EQ(all.size(), 29u);
    // The 15 optional actions are placed among the fixed ones and not added at the end: index 13
    // was next_character in the short list and is prev_action here.
    EXPECT_EQ(all[13], "prev_action");
    EXPECT_EQ(all[14], "select_action_1");
    EXPECT_EQ(all[20], "prev_character");
    EXPECT_EQ(all[25], "minimap");
    EXPECT_EQ(all[28], "camera_zoom_reset");

    // Rows come in the order of GetRowActions, so row 25 is the minimap's. Building them needs
    // neither a rebind callback nor a bar.
    const auto rows = OptionsKeyBinding::MakeRows(&m_components, menus, nullptr, nullptr);
    ASSERT_EQ(rows.size(), 29u);
    EXPECT_EQ(rows[25]->GetDescriptionKey(), "menu_options_input_minimap_desc");
}

} // namespace
} // namespace zov
