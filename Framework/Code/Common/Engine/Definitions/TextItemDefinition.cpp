/*
 * Reads the image, offset, scale and tint flag of an inline text image from XML, keeping the held
 * value for each absent field.
 */
#include "TextItemDefinition.h"

#include "DefinitionReaders.h"
#include "Xml.h"

namespace zov {

DefinitionTable<TextItemDefinition>& TextItemDefinition::GetTable()
{
    static DefinitionTable<TextItemDefinition> table("TextItemDefinitions", "TextItem", "Name",
                                                     "Definitions/textitems.xml", 0);
    return table;
}

void TextItemDefinition::Read(const pugi::xml_node& node)
{
    m_image = Xml::ReadChildName(node, "Image", m_image);
    m_centerOffsetY = Xml::ReadChildInt(node, "CenterOffsetY", m_centerOffsetY);
    // An empty Scale element reads as 0, not as the held scale.
    m_scale = Xml::ReadChildFloat(node, "Scale", m_scale);
    m_tintable = Xml::ReadChildBool(node, "Tintable", m_tintable);
}

} // namespace zov
