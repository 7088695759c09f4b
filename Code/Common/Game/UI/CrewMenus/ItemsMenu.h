#pragma once

#include "DynamicMenu.h"

#include <functional>

namespace zov {

// The chooser that leads to the inventory's three browsing uses ("menu_items" of
// "Menus/game_menus"): all items, the crew and the hats, one big button each, and a
// cancel prompt. It decides nothing: each button calls the callback its creator set
// (an unset one does nothing). Opening an inventory from it leaves it open. Main thread.
class ItemsMenu : public DynamicMenu
{
public:
    explicit ItemsMenu(MenuComponents* components);
    ~ItemsMenu() override;

    bool HandleInput(UserInput& input) override;

    // Plays the cancel sound and closes.
    void Back();

    std::function<void()> onInventory;
    std::function<void()> onCharacter;
    std::function<void()> onHats;
};

} // namespace zov
