#pragma once

#include "DefinitionTable.h"
#include "ItemDefinition.h"
#include "mapped_const_string_ref.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zov {

// One weighted loot table a container may roll its content from. The tier window
// (below and above the rolled tier) is kept with the data.
struct LootContentTable
{
    // A loot table's name; empty for "no item".
    std::string m_name;
    float m_weight = 0.0f;
    int32_t m_tierBias = 0;
    int32_t m_tierMinRange = 10000;
    int32_t m_tierMaxRange = 10000;

    bool operator==(const LootContentTable&) const = default;
};

// A container's content: groups of tables, one group per Tables element.
using LootContent = std::vector<std::vector<LootContentTable>>;

// Something picked up in a mission: money, inventory slots, a quest item, or a
// container whose content is rolled when it is opened.
class LootDefinition : public ItemDefinition
{
public:
    // Definitions/loot.xml, entries Loot keyed by their Name child, group 3.
    static DefinitionTable<LootDefinition>& GetTable();

    // LootContent and FallbackContent are kept from the template when absent; present
    // (even empty) they replace it. A content Table without Name throws
    // "Missing attribute: ...".
    void Read(const pugi::xml_node& node) override;

    int32_t GetMoney() const { return m_money; }
    int32_t GetCrew() const { return m_crew; }
    // Not empty for a quest item: picking it up records the loot's name.
    const mapped_const_string_ref& GetQuest() const { return m_quest; }
    int32_t GetInventorySlots() const { return m_inventorySlots; }
    bool IsContainer() const { return m_container; }
    const LootContent& GetLootContent() const { return m_lootContent; }
    // What a container yields when its LootContent yields nothing.
    const LootContent& GetFallbackContent() const { return m_fallbackContent; }

private:
    int32_t m_money = 0;
    int32_t m_crew = 0;
    mapped_const_string_ref m_quest;
    int32_t m_inventorySlots = 0;
    bool m_container = false;
    LootContent m_lootContent;
    LootContent m_fallbackContent;
};

} // namespace zov
