#pragma once

#include <string_view>

namespace zov {

class HatDefinition;
class ItemDefinition;
class LootDefinition;
class TreasureDefinition;
class UtilityDefinition;
class WeaponDefinition;

// One loot object of any kind. The item pointer and exactly one typed pointer are set
// (both null in the shared empty entry). Nothing is owned: definitions live in their
// tables until exit.
class LootTableEntry
{
public:
    LootTableEntry() = default;
    // Looks the name up in the loot, weapon, utility, treasure and hat tables, in that
    // order; the item is the last kind found (hat over treasure over ... over loot).
    explicit LootTableEntry(std::string_view name);

    // The item, or the shared empty definition when there is none.
    const ItemDefinition& GetItemDefinition() const;
    // The item's name; empty for the empty entry.
    const char* GetName() const;
    // Has its item and at least one typed definition; false for the empty entry.
    bool IsValid() const
    {
        return m_item != nullptr && (m_loot != nullptr || m_weapon != nullptr || m_utility != nullptr ||
                                     m_treasure != nullptr || m_hat != nullptr);
    }

    const ItemDefinition* m_item = nullptr;
    const LootDefinition* m_loot = nullptr;
    const WeaponDefinition* m_weapon = nullptr;
    const UtilityDefinition* m_utility = nullptr;
    const TreasureDefinition* m_treasure = nullptr;
    const HatDefinition* m_hat = nullptr;
};

} // namespace zov
