/*
 * Provides the table of groups and reads a group's member names as plain text, without checking
 * here that any of them exists.
 */
#include "GroupDefinition.h"

#include "DefinitionReaders.h"

#include <pugixml.hpp>

namespace zov {

DefinitionTable<GroupDefinition>& GroupDefinition::GetTable()
{
    static DefinitionTable<GroupDefinition> table("GroupDefinitions", "Group", "Name", "Definitions/groups.xml", 3);
    return table;
}

void GroupDefinition::Read(const pugi::xml_node& node)
{
    Xml::ReadNameList(node, m_entries, "Entries", "Entry");
}

} // namespace zov
