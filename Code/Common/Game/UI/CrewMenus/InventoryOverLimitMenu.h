#pragma once

#include "ModalMenu.h"

#include <cstddef>
#include <utility>

namespace zov {

class Inventory;

// The inventory in its over-the-limit mode: lists the items, "menu_up" and
// "menu_down" move the choice, "menu_accept" removes the chosen item from the
// inventory (and from every loadout slot holding it). Once the items fit the
// capacity the menu closes and runs its callback; cancel does nothing, room must be
// made. The inventory must outlive the menu.
class InventoryOverLimitMenu : public ModalMenu
{
public:
    InventoryOverLimitMenu(Inventory& inventory, Callback closed);

    bool HandleInput(UserInput& input) override;
    // Closes as soon as the items fit, also when room was made elsewhere.
    void Update(float seconds) override;
    std::string GetText() const override;
    void Dismiss() override { Close(std::move(m_closed)); }

    size_t GetSelected() const { return m_selected; }
    bool Fits() const;

private:
    Inventory& m_inventory;
    Callback m_closed;
    size_t m_selected = 0;
};

} // namespace zov
