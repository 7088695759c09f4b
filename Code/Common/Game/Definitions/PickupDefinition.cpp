/*
 * Reads a pickup's object name, amount figures and card decks from its XML element, and holds the
 * table of these entries. The amounts are read over their current values, while the deck list is
 * built anew on each read. PickupDeckSet makes its decks from that list.
 */
#include "PickupDefinition.h"

#include "DefinitionReaders.h"
#include "Xml.h"

#include <pugixml.hpp>

namespace zov {

DefinitionTable<PickupDefinition>& PickupDefinition::GetTable()
{
    static DefinitionTable<PickupDefinition> table("PickupDefinitions", "Pickup", "Name", "Definitions/pickups.xml", 3);
    return table;
}

void PickupDefinition::Read(const pugi::xml_node& node)
{
    // Without this element the name already held stays.
    if (const pugi::xml_node gameObject = Xml::Child(node, "GameObject")) {
        m_gameObject = InternString(gameObject.child_value());
    }
    const pugi::xml_node amount = Xml::Child(node, "Amount");
    m_amountConstant = Xml::ReadAttributeFloat(amount, "Constant", m_amountConstant);
    m_amountDensityConstant = Xml::ReadAttributeFloat(amount, "DensityConstant", m_amountDensityConstant);
    m_amountDensityLinear = Xml::ReadAttributeFloat(amount, "DensityLinear", m_amountDensityLinear);
    m_amountDensityLogarithmic = Xml::ReadAttributeFloat(amount, "DensityLogarithmic", m_amountDensityLogarithmic);

    m_decks.clear();
    // A missing Decks element yields no children, so the list just stays empty.
    for (const pugi::xml_node deckNode : Xml::Child(node, "Decks").children("Deck")) {
        // The reference stays valid while entries are added, because only this deck's own list
        // grows inside the loop.
        PickupDeckDefinition& deck = m_decks.emplace_back();
        deck.m_name = deckNode.attribute("Name").value();
        for (const pugi::xml_node entryNode : deckNode.children("Entry")) {
            PickupDeckEntry& entry = deck.m_entries.emplace_back();
            entry.m_name = InternString(entryNode.attribute("Name").value());
            // An entry without Count gets 0, not 1.
            entry.m_count = Xml::ReadAttributeInt(entryNode, "Count", 0);
        }
    }
}

} // namespace zov
