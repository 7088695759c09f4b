/*
 * Keeps the table of rare hat sets and fills each set from its XML node, passing the probability
 * already held as the fallback when reading the new one.
 */
#include "RareHatDefinition.h"

#include "DefinitionReaders.h"
#include "Xml.h"

namespace zov {

DefinitionTable<RareHatDefinition>& RareHatDefinition::GetTable()
{
    static DefinitionTable<RareHatDefinition> table("RareHatDefinitions", "RareHat", "Name",
                                                    "Definitions/rare_hats.xml", 3);
    return table;
}

void RareHatDefinition::Read(const pugi::xml_node& node)
{
    m_probability = Xml::ReadChildFloat(node, "Probability", m_probability);
    Xml::ReadNameList(node, m_hats, "Hats", "Hat");
}

} // namespace zov
