/*
 * Reads what a hit on a body part does, over the values already held. The hit effects are
 * attributes of OnHit, while the crit settings are children of the entry itself.
 */
#include "BodyPartDefinition.h"

#include "DefinitionReaders.h"
#include "Xml.h"

#include <pugixml.hpp>

namespace zov {

DefinitionTable<BodyPartDefinition>& BodyPartDefinition::GetTable()
{
    static DefinitionTable<BodyPartDefinition> table("BodyPartDefinitions", "BodyPart", "Name",
                                                     "Definitions/bodyparts.xml", 3);
    return table;
}

void BodyPartDefinition::Read(const pugi::xml_node& node)
{
    // Without an OnHit child this node is null and its attributes count as missing, so the four
    // fields read from it keep their values.
    const pugi::xml_node onHit = Xml::Child(node, "OnHit");
    m_damageModifier = Xml::ReadAttributeFloat(onHit, "DamageModifier", m_damageModifier);
    m_worldTextDefinition = Xml::ReadAttributeName(onHit, "WorldTextDefinition", m_worldTextDefinition);
    m_applyModifier = Xml::ReadAttributeName(onHit, "ApplyModifier", m_applyModifier);
    m_applyModifierChance = Xml::ReadAttributeFloat(onHit, "ApplyModifierChance", m_applyModifierChance);
    m_critFactor = Xml::ReadChildFloat(node, "CritFactor", m_critFactor);
    m_canCrit = Xml::ReadChildBool(node, "CanCrit", m_canCrit);
}

} // namespace zov
