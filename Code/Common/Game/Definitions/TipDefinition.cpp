/*
 * Loads tips from XML; a field whose child or attribute is left out keeps its current value.
 */
#include "TipDefinition.h"

#include "DefinitionReaders.h"
#include "Xml.h"

namespace zov {

DefinitionTable<TipDefinition>& TipDefinition::GetTable()
{
    static DefinitionTable<TipDefinition> table("TipDefinitions", "Tip", "Name", "Definitions/tips.xml", 3);
    return table;
}

void TipDefinition::Read(const pugi::xml_node& node)
{
    m_name = Xml::ReadChildString(node, "Name", m_name);
    m_priority = Xml::ReadChildInt(node, "Priority", m_priority);
    // pugixml finds no attributes on a null node, so a missing element leads to the fallback.
    const pugi::xml_node available = Xml::Child(node, "Available");
    Xml::ReadAttributeString(m_startEncounter, available, "StartEncounter", m_startEncounter.c_str());
    // One element supplies two fields: MinLevel alone changes the level and leaves an inherited
    // name in place.
    const pugi::xml_node character = Xml::Child(node, "RequiresCharacter");
    Xml::ReadAttributeString(m_requiredCharacter, character, "Name", m_requiredCharacter.c_str());
    m_requiredCharacterMinLevel = Xml::ReadAttributeInt(character, "MinLevel", m_requiredCharacterMinLevel);
    m_disabled = Xml::ReadChildBool(node, "Disabled", m_disabled);
}

} // namespace zov
