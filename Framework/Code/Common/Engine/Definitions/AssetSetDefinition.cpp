/*
 * Reads named asset sets from XML into a list of typed entries, in document order. GetTable makes
 * the table on its first call.
 */
#include "AssetSetDefinition.h"

#include "Asset.h"
#include "Xml.h"

namespace zov {

DefinitionTable<AssetSetDefinition>& AssetSetDefinition::GetTable()
{
    static DefinitionTable<AssetSetDefinition> table("AssetSets", "AssetSet", "@Name", "Definitions/assetsets.xml", 1);
    return table;
}

void AssetSetDefinition::Read(const pugi::xml_node& node)
{
    // Without the attribute the current value stays, so a template's persistence survives.
    if (const pugi::xml_attribute persistence = node.attribute("Persistence")) {
        m_persistence = Asset::PersistenceFromName(persistence.as_string());
    }
    const auto children = node.children();
    size_t count = 0;
    for (const pugi::xml_node child : children) {
        count += child.type() == pugi::node_element ? 1 : 0;
    }
    // Counts on top of the entries already held, since a templated or override entry appends to
    // them.
    m_entries.reserve(m_entries.size() + count);
    for (const pugi::xml_node child : children) {
        if (child.type() != pugi::node_element) {
            continue;
        }
        m_entries.push_back({child.name(), child.text().as_string(), Xml::ReadAttributeBool(child, "Folder", false)});
    }
}

} // namespace zov
