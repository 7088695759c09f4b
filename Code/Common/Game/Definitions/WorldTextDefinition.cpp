/*
 * Loads floating-text styles from XML, each field over its current value. Icon, Scale, Fade and
 * SpawnDelay each feed more than one field: the element's content gives the main value and its
 * attributes the related ones.
 */
#include "WorldTextDefinition.h"

#include "DefinitionReaders.h"
#include "Xml.h"

namespace zov {

DefinitionTable<WorldTextDefinition>& WorldTextDefinition::GetTable()
{
    static DefinitionTable<WorldTextDefinition> table("WorldTextDefinitions", "WorldText", "Name",
                                                      "Definitions/worldtexts.xml", 3);
    return table;
}

void WorldTextDefinition::Read(const pugi::xml_node& node)
{
    m_font = Xml::ReadChildName(node, "Font", m_font);
    m_textStringId = Xml::ReadChildName(node, "TextStringId", m_textStringId);
    m_icon = Xml::ReadChildName(node, "Icon", m_icon);
    m_iconCenter = Xml::ReadAttributeBool(Xml::Child(node, "Icon"), "Center", m_iconCenter);
    m_attachToEntity = Xml::ReadChildBool(node, "AttachToEntity", m_attachToEntity);
    m_velocity = ReadXmlVector2(node, "Velocity", m_velocity);
    m_color = Xml::ReadChildColor4(node, "Color", m_color);

    m_scale = Xml::ReadChildFloat(node, "Scale", m_scale);
    // Text 1.5 with Time 0.2 sets m_scale and m_scaleTime; the missing Start keeps the current
    // m_scaleStart and does not follow the new scale.
    const pugi::xml_node scale = Xml::Child(node, "Scale");
    m_scaleStart = Xml::ReadAttributeFloat(scale, "Start", m_scaleStart);
    m_scaleTime = Xml::ReadAttributeFloat(scale, "Time", m_scaleTime);

    m_fade = Xml::ReadChildFloat(node, "Fade", m_fade);
    m_fadeDelay = Xml::ReadAttributeFloat(Xml::Child(node, "Fade"), "Delay", m_fadeDelay);
    m_popTime = Xml::ReadChildFloat(node, "PopTime", m_popTime);
    m_spawnDelay = Xml::ReadChildFloat(node, "SpawnDelay", m_spawnDelay);
    // The limit is an attribute of SpawnDelay, so leaving that element out keeps both the delay
    // and the limit.
    m_ignoreWhenOver = Xml::ReadAttributeFloat(Xml::Child(node, "SpawnDelay"), "IgnoreWhenOver", m_ignoreWhenOver);
    m_offset = ReadXmlVector2(node, "Offset", m_offset);
    m_pushApartDistance = Xml::ReadChildFloat(node, "PushApartDistance", m_pushApartDistance);
}

} // namespace zov
