/*
 * Keeps a map from interned armour names to damage factors: the reader fills it from XML and the
 * getter searches it.
 */
#include "DamageTypeDefinition.h"

#include "DefinitionReaders.h"
#include "Xml.h"

#include <pugixml.hpp>

namespace zov {

DefinitionTable<DamageTypeDefinition>& DamageTypeDefinition::GetTable()
{
    static DefinitionTable<DamageTypeDefinition> table("DamageTypes", "DamageType", "Name",
                                                       "Definitions/damagetypes.xml", 3);
    return table;
}

void DamageTypeDefinition::Read(const pugi::xml_node& node)
{
    for (const pugi::xml_node multiplier : node.children("Multiplier")) {
        // Both attributes are fetched before the map is written, so a Multiplier that lacks one
        // adds no factor.
        const pugi::xml_attribute armorType = Xml::RequireAttribute(multiplier, "AgainstArmorType");
        const float value = Xml::RequireAttributeFloat(multiplier, "Value");
        // Of two children for one armour type the later wins: 0.5 and then 0.8 leaves 0.8.
        m_multipliers[InternString(armorType.value())] = value;
    }
    m_friendlyFireMultiplier = Xml::ReadChildFloat(node, "FriendlyFireMultiplier", m_friendlyFireMultiplier);
}

float DamageTypeDefinition::GetMultiplier(const mapped_const_string_ref& armorType) const
{
    const auto found = m_multipliers.find(armorType);
    return found == m_multipliers.end() ? 1.0f : found->second;
}

} // namespace zov
