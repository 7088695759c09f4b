/*
 * Loads equipment from XML: the shared item fields first, then the actor stat changes, both from
 * the same node.
 */
#include "UtilityDefinition.h"

namespace zov {

DefinitionTable<UtilityDefinition>& UtilityDefinition::GetTable()
{
    static DefinitionTable<UtilityDefinition> table("UtilityDefinitions", "Utility", "Name",
                                                    "Definitions/utilities.xml", 3);
    return table;
}

void UtilityDefinition::Read(const pugi::xml_node& node)
{
    ItemDefinition::Read(node);
    ReadActorStatChanges(m_statChanges, node);
}

} // namespace zov
