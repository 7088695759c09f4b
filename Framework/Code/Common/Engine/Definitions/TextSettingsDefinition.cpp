/*
 * Reads a text style's font and scaling numbers from XML, each falling back to the value the
 * object already holds.
 */
#include "TextSettingsDefinition.h"

#include "DefinitionReaders.h"
#include "Xml.h"

namespace zov {

DefinitionTable<TextSettingsDefinition>& TextSettingsDefinition::GetTable()
{
    static DefinitionTable<TextSettingsDefinition> table("TextSettingsDefinitions", "TextSettings", "Name",
                                                         "Definitions/textsettings.xml", 0);
    return table;
}

void TextSettingsDefinition::Read(const pugi::xml_node& node)
{
    m_font = Xml::ReadChildName(node, "Font", m_font);
    m_baseScale = Xml::ReadChildFloat(node, "BaseScale", m_baseScale);
    m_dynamicScaleMin = Xml::ReadChildFloat(node, "DynamicScaleMin", m_dynamicScaleMin);
    // Text that is present decides alone, so an empty element gives 0 attempts rather than the
    // default 3.
    m_dynamicScaleAttempts = Xml::ReadChildInt(node, "DynamicScaleAttempts", m_dynamicScaleAttempts);
}

} // namespace zov
