/*
 * Loads hats on top of the fields they share with other items.
 */
#include "HatDefinition.h"

#include "DefinitionReaders.h"
#include "Xml.h"

#include <pugixml.hpp>

namespace zov {

DefinitionTable<HatDefinition>& HatDefinition::GetTable()
{
    static DefinitionTable<HatDefinition> table("HatDefinitions", "Hat", "Name", "Definitions/hats.xml", 3);
    return table;
}

void HatDefinition::Read(const pugi::xml_node& node)
{
    // The base part is read first, as every item kind does; the hat's own fields follow and may
    // rely on it.
    ItemDefinition::Read(node);
    m_commonHat = Xml::ReadChildName(node, "CommonHat", GetName());
    Xml::ReadNameList(node, m_wearCounters, "AchievementWearCounters", "Counter");
    Xml::ReadNameList(node, m_getCounters, "AchievementGetCounters", "Counter");
}

} // namespace zov
