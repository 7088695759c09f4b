/*
 * Reads loot items: the shared item fields, then what the loot gives, then two lists of weighted
 * loot tables. Both lists go through ReadLootContent and keep their Tables elements as separate
 * groups.
 */
#include "LootDefinition.h"

#include "DefinitionReaders.h"
#include "Xml.h"

#include <pugixml.hpp>

#include <utility>

namespace zov {

namespace {

void ReadLootContent(const pugi::xml_node& node, const char* elementName, LootContent& content)
{
    const pugi::xml_node element = Xml::Child(node, elementName);
    // An absent element keeps the content already held, for instance a template's, while a present
    // one replaces it whole. Over a template with two groups, an element with one Tables child
    // leaves one group, and an empty element leaves none.
    if (!element) {
        return;
    }
    content.clear();
    for (const pugi::xml_node tables : element.children("Tables")) {
        // A Tables element without Table children still adds an empty group. The reference is used
        // only until the next emplace_back, which may move the groups.
        std::vector<LootContentTable>& group = content.emplace_back();
        for (const pugi::xml_node table : tables.children("Table")) {
            LootContentTable entry;
            entry.m_name = Xml::RequireAttribute(table, "Name").value();
            entry.m_weight = Xml::ReadAttributeFloat(table, "Weight", entry.m_weight);
            entry.m_tierBias = Xml::ReadAttributeInt(table, "TierBias", entry.m_tierBias);
            entry.m_tierMinRange = Xml::ReadAttributeInt(table, "TierMinRange", entry.m_tierMinRange);
            entry.m_tierMaxRange = Xml::ReadAttributeInt(table, "TierMaxRange", entry.m_tierMaxRange);
            group.push_back(std::move(entry));
        }
    }
}

} // namespace

DefinitionTable<LootDefinition>& LootDefinition::GetTable()
{
    static DefinitionTable<LootDefinition> table("LootDefinitions", "Loot", "Name", "Definitions/loot.xml", 3);
    return table;
}

void LootDefinition::Read(const pugi::xml_node& node)
{
    // This empties the list of tables the item is drawn from, which is separate from the content
    // lists read below.
    ItemDefinition::Read(node);
    m_money = Xml::ReadChildInt(node, "Money", m_money);
    m_crew = Xml::ReadChildInt(node, "Crew", m_crew);
    m_quest = Xml::ReadChildName(node, "Quest", m_quest);
    m_inventorySlots = Xml::ReadChildInt(node, "InventorySlots", m_inventorySlots);
    m_container = Xml::ReadChildBool(node, "Container", m_container);
    ReadLootContent(node, "LootContent", m_lootContent);
    ReadLootContent(node, "FallbackContent", m_fallbackContent);
}

} // namespace zov
