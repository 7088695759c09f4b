#pragma once

#include <cstdint>
#include <string>

namespace zov {

// What the inventory menu is opened for; the value picks the list and the grid.
enum class InventoryMode : int32_t
{
    Crew = 0,
    Weapon = 1,
    Utility1 = 2,
    Utility2 = 3,
    Hat = 4,
    AllItems = 5,
};

// The opener's purpose; gives the menu's base flags (see InventoryFlagsFor).
enum InventoryAccess : int32_t
{
    InventoryAccessSell = 0,
    InventoryAccessEquip = 1,
    InventoryAccessBrowse = 2,
    InventoryAccessCapacity = 3,
};

// The inventory menu's flags.
enum InventoryMenuFlags : uint32_t
{
    InventoryCheckCapacity = 1,
    InventoryAllowSell = 2,
    InventoryAllowSort = 4,
    InventoryAllowEquip = 8,
};

// The flags of an access value as the mode adjusts them: crew and hats keep only
// equip and the capacity check, the item modes add sorting. Unknown access: none.
uint32_t InventoryFlagsFor(int32_t access, InventoryMode mode);

// The opener's verdict on one entry of the list, fixed for the menu's life. A plain
// value the menu copies.
struct InventoryItemState
{
    // Cell styles select the button sprite; kMenuDefaultStyle keeps the menu's.
    static constexpr int32_t kMenuDefaultStyle = 3;
    // Usage marks.
    static constexpr int32_t kUsageCurrent = 1;
    static constexpr int32_t kUsageInUse = 2;

    std::string errorKey;    // the equip check's refusal; the cell is disabled while set
    std::string displayName; // a definition name shown instead of the list's name
    int32_t usage = 0;
    int32_t cellStyle = kMenuDefaultStyle;
    bool hidden = false;
    bool sellable = true;
};

} // namespace zov
