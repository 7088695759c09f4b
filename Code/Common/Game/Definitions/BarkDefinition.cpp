/*
 * Holds the table of barks and reads a bark's chance, delay and priority over the current values.
 */
#include "BarkDefinition.h"

#include "Xml.h"

namespace zov {

DefinitionTable<BarkDefinition>& BarkDefinition::GetTable()
{
    static DefinitionTable<BarkDefinition> table("BarkDefinitions", "Bark", "Name", "Definitions/barks.xml", 3);
    return table;
}

// Read over the defaults, an entry with only a Priority of 2 keeps probability 0.5 and delay 0.2.
void BarkDefinition::Read(const pugi::xml_node& node)
{
    m_probability = Xml::ReadChildFloat(node, "Probability", m_probability);
    m_delay = Xml::ReadChildFloat(node, "Delay", m_delay);
    m_priority = Xml::ReadChildInt(node, "Priority", m_priority);
}

} // namespace zov
