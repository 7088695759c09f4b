/*
 * Reads the fields shared by all item kinds, handing the Rarity and Loot children to their own
 * readers. Both are called even when the child is absent, with a null node, which ItemLoot::Read
 * relies on to empty its tables.
 */
#include "ItemDefinition.h"

#include "DefinitionReaders.h"
#include "Xml.h"

#include <pugixml.hpp>

#include <utility>

namespace zov {

void ItemLoot::Read(const pugi::xml_node& element)
{
    // With a template costing 50 and drawn from one table, an entry with only Cost="80" in its
    // Loot ends up costing 80 and in no table at all.
    m_tables.clear();
    m_cost = Xml::ReadAttributeInt(element, "Cost", m_cost);
    m_reputation = Xml::ReadAttributeInt(element, "Reputation", m_reputation);
    m_questRequired = Xml::ReadAttributeName(element, "QuestRequired", m_questRequired);
    m_buyOnce = Xml::ReadAttributeBool(element, "BuyOnce", m_buyOnce);
    for (const pugi::xml_node table : element.children("Table")) {
        LootTableRef ref;
        ref.m_name = Xml::RequireAttribute(table, "Name").value();
        ref.m_tier = Xml::ReadAttributeInt(table, "Tier", ref.m_tier);
        m_tables.push_back(std::move(ref));
    }
}

void ItemDefinition::Read(const pugi::xml_node& node)
{
    m_bundle = Xml::ReadChildName(node, "Bundle", m_bundle);
    m_localizedNameId = Xml::ReadChildName(node, "LocalizedNameId", m_localizedNameId);
    m_localizedDescriptionId = Xml::ReadChildName(node, "LocalizedDescriptionId", m_localizedDescriptionId);
    m_localizedClassId = Xml::ReadChildName(node, "LocalizedClassId", m_localizedClassId);
    m_portrait = Xml::ReadChildName(node, "Portrait", m_portrait);
    m_character = Xml::ReadChildName(node, "Character", m_character);
    // The same element carries the character's name as text and its two scales as attributes, so
    // it is fetched again as a node.
    const pugi::xml_node character = Xml::Child(node, "Character");
    m_characterScale = Xml::ReadAttributeFloat(character, "Scale", m_characterScale);
    m_characterShopScale = Xml::ReadAttributeFloat(character, "ShopScale", m_characterShopScale);
    m_rarity.Read(Xml::Child(node, "Rarity"));
    m_loot.Read(Xml::Child(node, "Loot"));
}

void ItemDefinition::PostLoad() {}

} // namespace zov
