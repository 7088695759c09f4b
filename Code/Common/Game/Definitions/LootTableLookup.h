#pragma once

#include "DefinitionTable.h"
#include "LootTableEntry.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zov {

class HatDefinition;
class ItemDefinition;
class LootDefinition;
class TreasureDefinition;
class UtilityDefinition;
class WeaponDefinition;

// The items of every loot table by (table, tier), and every item by its unique name,
// gathered from the item tables once group 3 has loaded. Built on the loading thread
// before anyone reads it; read-only and lock-free afterwards.
class LootTableLookup
{
public:
    using EntryList = std::vector<std::shared_ptr<LootTableEntry>>;
    using TierMap = std::map<int32_t, EntryList>;
    using TableMap = std::unordered_map<std::string, TierMap>;

    // The game's lookup, built by the group-3 loading job.
    static LootTableLookup& Get();

    // Builds from the game's item tables. Runs once: later calls do nothing and return
    // false. Two items of one name throw AssertReleaseError and leave the lookup empty
    // and unbuilt.
    bool Build();
    // The same from the given tables (tests build scratch lookups this way).
    bool Build(const DefinitionTable<LootDefinition>& loot, const DefinitionTable<WeaponDefinition>& weapons,
               const DefinitionTable<UtilityDefinition>& utilities, const DefinitionTable<TreasureDefinition>& treasure,
               const DefinitionTable<HatDefinition>& hats);
    bool IsBuilt() const { return m_built; }
    // Forgets every entry, built or registered, so the next Build gathers anew. The
    // entries point into the item tables: clear the lookup before those tables are
    // emptied or loaded again.
    void Clear();

    // Throws "Found two loot objects with the same name: ..." when the name is taken.
    void RegisterEntry(const std::shared_ptr<LootTableEntry>& entry);

    // The entries of that table and tier in the order they were added, or the shared
    // empty list.
    const EntryList& GetEntries(std::string_view table, int32_t tier) const;
    const TableMap& GetTables() const { return m_tables; }
    // The entry of that name, or the shared empty entry.
    const LootTableEntry& FindLootObject(std::string_view name) const;

    // Shared empties; they live from start to exit.
    static const ItemDefinition& GetEmptyItem();
    static const LootTableEntry& GetEmptyEntry();
    static const EntryList& GetEmptyList();

private:
    TableMap m_tables;
    std::unordered_map<std::string, std::shared_ptr<LootTableEntry>> m_entriesPerName;
    bool m_built = false;
};

} // namespace zov
