/*
 * Resolves one loot name against five definition tables and serves the result through the shared
 * item pointer, which falls back to the empty definition when nothing matched.
 */
#include "LootTableEntry.h"

#include "HatDefinition.h"
#include "LootDefinition.h"
#include "LootTableLookup.h"
#include "TreasureDefinition.h"
#include "UtilityDefinition.h"
#include "WeaponDefinition.h"

namespace zov {

LootTableEntry::LootTableEntry(std::string_view name)
    : m_loot(LootDefinition::GetTable().Find(name))
    , m_weapon(WeaponDefinition::GetTable().Find(name))
    , m_utility(UtilityDefinition::GetTable().Find(name))
    , m_treasure(TreasureDefinition::GetTable().Find(name))
    , m_hat(HatDefinition::GetTable().Find(name))
{
    const ItemDefinition* found[] = {m_loot, m_weapon, m_utility, m_treasure, m_hat};
    // There is no break, so array order picks the winner: if a weapon and a hat share a name, both
    // typed pointers stay set and m_item ends at the hat.
    for (const ItemDefinition* item : found) {
        if (item) {
            m_item = item;
        }
    }
}

const ItemDefinition& LootTableEntry::GetItemDefinition() const
{
    return m_item ? *m_item : LootTableLookup::GetEmptyItem();
}

const char* LootTableEntry::GetName() const
{
    return GetItemDefinition().GetName().c_str();
}

} // namespace zov
