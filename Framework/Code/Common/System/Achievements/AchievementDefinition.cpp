/*
 * Reads achievement definitions from XML into a table that is created on first use. Read passes
 * the values already held as fallbacks and appends counters, so a definition builds on what it
 * inherited.
 */
#include "AchievementDefinition.h"

#include "Xml.h"

#include <pugixml.hpp>

namespace zov {

DefinitionTable<AchievementDefinition>& AchievementDefinition::GetTable()
{
    static DefinitionTable<AchievementDefinition> table("AchievementDefinitions", "Achievement", "Name",
                                                        "Definitions/achievements.dat", 1);
    return table;
}

void AchievementDefinition::Read(const pugi::xml_node& node)
{
    m_platformId = Xml::ReadChildInt(node, "PsId", m_platformId);
    for (const pugi::xml_node counter : node.child("Counters").children("Counter")) {
        CounterTarget target;
        target.counter = InternString(counter.child_value());
        // A Counter without a Target attribute is met at a value of 1.
        target.target = Xml::ReadAttributeInt(counter, "Target", 1);
        m_counters.push_back(target);
    }
    m_hidden = Xml::ReadChildBool(node, "Hidden", m_hidden);
}

} // namespace zov
