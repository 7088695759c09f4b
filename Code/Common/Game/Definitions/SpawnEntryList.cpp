/*
 * Turns the Entry children of an XML element into list entries, each built from the member
 * defaults, so an omitted attribute never takes its value from an earlier entry.
 */
#include "SpawnEntryList.h"

#include "DefinitionReaders.h"
#include "Xml.h"

#include <pugixml.hpp>

namespace zov {

void SpawnEntryList::Read(const pugi::xml_node& element)
{
    for (const pugi::xml_node child : element.children("Entry")) {
        Entry entry;
        entry.m_name = Xml::ReadAttributeName(child, "Name", entry.m_name);
        entry.m_preplaced = Xml::ReadAttributeBool(child, "Preplaced", entry.m_preplaced);
        entry.m_priority = Xml::ReadAttributeInt(child, "Priority", entry.m_priority);
        entry.m_min = Xml::ReadAttributeInt(child, "Min", entry.m_min);
        entry.m_max = Xml::ReadAttributeInt(child, "Max", entry.m_max);
        // Entries with the same name are not merged; each stays separate.
        m_entries.push_back(entry);
    }
}

} // namespace zov
