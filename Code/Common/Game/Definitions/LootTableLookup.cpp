/*
 * Indexes the game's items twice, by name and by loot table and tier, with one shared entry per
 * item behind both indexes. Build walks the five kinds in a fixed order, which is also the order
 * of entries inside a list. Queries return references, and a miss yields a function-local static
 * empty, so callers have no null to test for.
 */
#include "LootTableLookup.h"

#include "Assert.h"
#include "HatDefinition.h"
#include "ItemDefinition.h"
#include "LootDefinition.h"
#include "TreasureDefinition.h"
#include "UtilityDefinition.h"
#include "WeaponDefinition.h"

#include <utility>

namespace zov {

namespace {

// Adds every item of one table: its entry by name, then to each table and tier it lists.
template <class T>
void AddLootKind(LootTableLookup& lookup, LootTableLookup::TableMap& tables, const DefinitionTable<T>& table,
                 const T* LootTableEntry::*typed)
{
    for (size_t i = 0; i < table.GetCount(); ++i) {
        const T& definition = table.GetAt(i);
        auto entry = std::make_shared<LootTableEntry>();
        // Must be set before RegisterEntry, which takes the name through m_item. Otherwise each
        // entry would report the empty item's name and the second one would fail as a duplicate.
        entry->m_item = &definition;
        (*entry).*typed = &definition;
        lookup.RegisterEntry(entry);
        // One entry may go into several lists: an item listing a table at tiers 1 and 3 appears in
        // both as the same object. An item that lists no table is still found by name.
        for (const LootTableRef& ref : definition.GetLoot().m_tables) {
            tables[ref.m_name][ref.m_tier].push_back(entry);
        }
    }
}

} // namespace

LootTableLookup& LootTableLookup::Get()
{
    static LootTableLookup lookup;
    return lookup;
}

bool LootTableLookup::Build()
{
    return Build(LootDefinition::GetTable(), WeaponDefinition::GetTable(), UtilityDefinition::GetTable(),
                 TreasureDefinition::GetTable(), HatDefinition::GetTable());
}

bool LootTableLookup::Build(const DefinitionTable<LootDefinition>& loot,
                            const DefinitionTable<WeaponDefinition>& weapons,
                            const DefinitionTable<UtilityDefinition>& utilities,
                            const DefinitionTable<TreasureDefinition>& treasure,
                            const DefinitionTable<HatDefinition>& hats)
{
    if (m_built) {
        return false;
    }
    // The table index is filled locally and moved in only after all five kinds succeed. The name
    // index is written directly through RegisterEntry, so the catch block has to clear it.
    TableMap tables;
    try {
        AddLootKind(*this, tables, loot, &LootTableEntry::m_loot);
        AddLootKind(*this, tables, weapons, &LootTableEntry::m_weapon);
        AddLootKind(*this, tables, utilities, &LootTableEntry::m_utility);
        AddLootKind(*this, tables, treasure, &LootTableEntry::m_treasure);
        AddLootKind(*this, tables, hats, &LootTableEntry::m_hat);
    } catch (...) {
        // A failed group leaves nothing half built behind.
        m_entriesPerName.clear();
        throw;
    }
    m_tables = std::move(tables);
    m_built = true;
    return true;
}

void LootTableLookup::Clear()
{
    m_tables.clear();
    m_entriesPerName.clear();
    m_built = false;
}

void LootTableLookup::RegisterEntry(const std::shared_ptr<LootTableEntry>& entry)
{
    const std::string name = entry->GetName();
    // Checked before the write because operator[] would replace the earlier entry silently,
    // leaving that item in its table lists but unreachable by name.
    ASSERT_RELEASE(!m_entriesPerName.contains(name),
                   "Found two loot objects with the same name: "
                       << name << ". Names must be unique even across type of loot, e.g. weapons and utilities.");
    m_entriesPerName[name] = entry;
}

const LootTableLookup::EntryList& LootTableLookup::GetEntries(std::string_view table, int32_t tier) const
{
    const auto found = m_tables.find(std::string(table));
    if (found == m_tables.end()) {
        return GetEmptyList();
    }
    // The tier must match exactly: asking for tier 3 of a table that lists only tier 2 gives the
    // empty list.
    const auto atTier = found->second.find(tier);
    return atTier == found->second.end() ? GetEmptyList() : atTier->second;
}

const LootTableEntry& LootTableLookup::FindLootObject(std::string_view name) const
{
    const auto found = m_entriesPerName.find(std::string(name));
    return found == m_entriesPerName.end() ? GetEmptyEntry() : *found->second;
}

const ItemDefinition& LootTableLookup::GetEmptyItem()
{
    static const ItemDefinition empty;
    return empty;
}

const LootTableEntry& LootTableLookup::GetEmptyEntry()
{
    static const LootTableEntry empty;
    return empty;
}

const LootTableLookup::EntryList& LootTableLookup::GetEmptyList()
{
    static const EntryList empty;
    return empty;
}

} // namespace zov
