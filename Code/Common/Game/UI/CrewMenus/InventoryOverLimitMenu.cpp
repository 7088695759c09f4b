/*
 * Makes the player remove items until the inventory fits its capacity. HandleInput moves the
 * choice or removes the chosen item, then runs Update, which closes the menu once Fits holds.
 */
#include "InventoryOverLimitMenu.h"

#include "Inventory.h"
#include "UserInput.h"

#include <algorithm>
#include <utility>

namespace zov {

InventoryOverLimitMenu::InventoryOverLimitMenu(Inventory& inventory, Callback closed)
    : m_inventory(inventory), m_closed(std::move(closed))
{
}

bool InventoryOverLimitMenu::Fits() const
{
    const ItemList& items = m_inventory.GetItemList();
    // A negative capacity counts as 0; cast directly, it would become a huge size and everything
    // would fit.
    return items.GetEntries().size() <= static_cast<size_t>(std::max(items.GetCapacity(), 0));
}

void InventoryOverLimitMenu::Update(float /*seconds*/)
{
    // The closed check keeps the moved-out callback from being handed over again.
    if (!IsClosed() && Fits()) {
        Close(std::move(m_closed));
    }
}

bool InventoryOverLimitMenu::HandleInput(UserInput& input)
{
    if (IsClosed()) {
        return true;
    }
    const auto& entries = m_inventory.GetItemList().GetEntries();
    if (input.WasPressed("menu_up") && m_selected > 0) {
        --m_selected;
    }
    // Adding to m_selected rather than subtracting from the size avoids unsigned wrap-around on an
    // empty list.
    if (input.WasPressed("menu_down") && m_selected + 1 < entries.size()) {
        ++m_selected;
    }
    if (input.WasPressed("menu_accept") && m_selected < entries.size()) {
        m_inventory.RemoveId(entries[m_selected].m_id);
        const size_t left = m_inventory.GetItemList().GetEntries().size();
        // Removing the last of five entries moves the choice from 4 to 3.
        if (m_selected >= left && left > 0) {
            m_selected = left - 1;
        }
    }
    Update(0.0f);
    return true;
}

std::string InventoryOverLimitMenu::GetText() const
{
    const ItemList& items = m_inventory.GetItemList();
    std::string text = std::to_string(items.GetEntries().size()) + " / " + std::to_string(items.GetCapacity()) + "\n\n";
    for (size_t i = 0; i < items.GetEntries().size(); ++i) {
        const std::string& name = items.GetEntries()[i].m_name;
        text += i == m_selected ? "[" + name + "]\n" : name + "\n";
    }
    return text;
}

} // namespace zov
