/*
 * Reads a bundle's icon and the two texts of its introduction popup, each over the value already
 * held.
 */
#include "BundleDefinition.h"

#include "DefinitionReaders.h"
#include "Xml.h"

#include <pugixml.hpp>

namespace zov {

DefinitionTable<BundleDefinition>& BundleDefinition::GetTable()
{
    static DefinitionTable<BundleDefinition> table("BundleDefinitions", "BundleDefinition", "Name",
                                                   "Definitions/bundle.xml", 2);
    return table;
}

void BundleDefinition::Read(const pugi::xml_node& node)
{
    m_icon = Xml::ReadChildName(node, "Icon", m_icon);
    const pugi::xml_node popup = Xml::Child(node, "IntroPopup");
    // Title and Text fall back separately, so an entry can replace the title and keep the text it
    // already had.
    m_introPopupTitle = Xml::ReadAttributeName(popup, "Title", m_introPopupTitle);
    m_introPopupText = Xml::ReadAttributeName(popup, "Text", m_introPopupText);
}

} // namespace zov
