#include "ItemMenuEnvironment.h"
#include "CompoundButton.h"
#include "IndicatorBar.h"
#include "InventoryMenu.h"
#include "ItemsMenu.h"
#include "UserInterfaceAccess.h"
#include "WidgetModalMenu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zov {
namespace {

using test::ItemMenuEnvironment;

class ItemsMenuTest : public ::testing::Test
{
protected:
    ItemMenuEnvironment m_env{"ItemsMenuTest"};
};

// The three buttons in their order; one whose callback was never set does nothing, the
// cancel key plays the cancel sound once and closes, and a press while it closes is
// swallowed.
TEST_F(ItemsMenuTest, ButtonsCallTheirCallbacksAndCancelCloses)
{
    ItemsMenu menu(m_env.Components());
    ASSERT_EQ(menu.m_buttons.size(), 3u);
    int hats = 0;
    menu.onHats = [&] { ++hats; };
    menu.m_buttons[0]->Click();
    menu.m_buttons[2]->Click();
    EXPECT_EQ(hats, 1);
    EXPECT_FALSE(menu.IsClosing());

    m_env.Played().clear();
    UserInput cancel = ItemMenuEnvironment::Press("menu_cancel");
    EXPECT_TRUE(menu.HandleInput(cancel));
    EXPECT_TRUE(menu.IsClosing() || menu.IsClosed());
    UserInput again = ItemMenuEnvironment::Press("menu_cancel");
    EXPECT_TRUE(menu.HandleInput(again));
    EXPECT_EQ(m_env.Played(), std::vector<std::string>{"menu_cancel"});
}

// Through the in-game interface: the items button opens the whole inventory, with
// selling while the crew roams (game state 1) and without under fire; the chooser stays
// open beneath it.
TEST_F(ItemsMenuTest, TheInterfaceOpensTheInventoryWithSellingOnlyWhileRoaming)
{
    m_env.GetInventory().GetItemList().Add("gun_plain");
    test::UserInterfaceAccess ui(m_env.Components(), m_env.World());
    ui.Init(nullptr, nullptr);
    struct Case
    {
        GameState state;
        bool selling;
    };
    for (const Case c : {Case{GameState::Roaming, true}, Case{GameState::Tactics, false}}) {
        SCOPED_TRACE(static_cast<int>(c.state));
        m_env.Context().SetState(c.state);
        ui.OpenItemsMenu();
        auto* chooser = dynamic_cast<WidgetModalMenu*>(ui.GetMenu(UserInterface::MenuSlot::Items));
        ASSERT_NE(chooser, nullptr);
        auto& items = dynamic_cast<ItemsMenu&>(chooser->GetMenu());
        items.onInventory();
        auto* slot = dynamic_cast<WidgetModalMenu*>(ui.GetMenu(UserInterface::MenuSlot::Inventory));
        ASSERT_NE(slot, nullptr);
        const auto& inventory = dynamic_cast<const InventoryMenu&>(slot->GetMenu());
        EXPECT_EQ((inventory.GetFlags() & InventoryAllowSell) != 0, c.selling);
        EXPECT_NE(inventory.GetFlags() & InventoryAllowSort, 0u);
        EXPECT_EQ(inventory.GetIndicatorBar()->GetEntries()[InventoryMenu::EntrySell].excluded, !c.selling);
        EXPECT_FALSE(chooser->IsClosed());
    }
}

} // namespace
} // namespace zov
