/*
 * Fills a campaign start state from one XML entry and owns the table of such entries. Read works
 * on top of whatever the object already holds: single values take the current member as their
 * fallback, while crew, items, hats, quests and encounters grow at the end of their lists. Names
 * are interned and stored as they stand.
 */
#include "OutsetDefinition.h"

#include "Assert.h"
#include "DefinitionReaders.h"
#include "Xml.h"

#include <pugixml.hpp>

#include <string>
#include <string_view>

namespace zov {

DefinitionTable<OutsetDefinition>& OutsetDefinition::GetTable()
{
    static DefinitionTable<OutsetDefinition> table("OutsetDefinitions", "Outset", "Name", "Definitions/outsets.xml", 3);
    return table;
}

void OutsetDefinition::Read(const pugi::xml_node& node)
{
    m_money = Xml::ReadChildInt(node, "Money", m_money);
    m_inventorySize = Xml::ReadChildInt(node, "InventorySize", m_inventorySize);

    if (const pugi::xml_node crewmates = Xml::Child(node, "Crewmates")) {
        if (!Xml::ReadAttributeBool(crewmates, "Inherit", true)) {
            m_crewmates.clear();
        }
        // Crew elements are not matched by name, so one that repeats an inherited crewmate's name
        // adds a second crewmate instead of changing the first.
        for (const pugi::xml_node crew : crewmates.children("Crew")) {
            OutsetCrewmate& mate = m_crewmates.emplace_back();
            mate.m_name = Xml::ReadChildName(crew, "Name", mate.m_name);
            mate.m_weapon = Xml::ReadChildName(crew, "Weapon", mate.m_weapon);
            mate.m_utility1 = Xml::ReadChildName(crew, "Utility1", mate.m_utility1);
            mate.m_utility2 = Xml::ReadChildName(crew, "Utility2", mate.m_utility2);
            for (const pugi::xml_node level : crew.children("Level")) {
                const std::string_view type = level.attribute("Type").value();
                // The type is tested before the number is parsed, so a Level without a Type is
                // dropped even if its text would otherwise throw.
                if (type.empty()) {
                    continue;
                }
                const std::string_view text = level.child_value();
                int32_t value = 0;
                ASSERT_RELEASE(ParseWholeInt(text, value), "Invalid integer '" << text << "' in " << level.path());
                // Assignment through the key makes the last Level win when one Crew repeats a
                // Type: 1 followed by 3 leaves 3.
                mate.m_levels[InternString(std::string(type))] = value;
            }
        }
    }

    Xml::ReadNameList(node, m_items, "Items", "Item");
    Xml::ReadNameList(node, m_hats, "Hats", "Hat");
    Xml::ReadNameList(node, m_completedQuests, "CompletedQuests", "Quest");

    if (const pugi::xml_node encounters = Xml::Child(node, "CompletedEncounters")) {
        if (!Xml::ReadAttributeBool(encounters, "Inherit", true)) {
            m_completedEncounters.clear();
        }
        for (const pugi::xml_node element : encounters.children("Encounter")) {
            OutsetEncounter& encounter = m_completedEncounters.emplace_back();
            encounter.m_encounter = InternString(element.child_value());
            // The fallback is the new entry's own 0, not a reputation inherited from a template.
            encounter.m_reputation = Xml::ReadAttributeInt(element, "Reputation", encounter.m_reputation);
        }
    }

    m_territory = Xml::ReadChildName(node, "Territory", m_territory);
    m_spaceMapPosition = Xml::ReadChildName(node, "SpaceMapPosition", m_spaceMapPosition);
}

} // namespace zov
