/*
 * Reads the look and motion settings of an on-screen pointer from XML and holds the table of such
 * entries. Each value is read with the field's current content as its fallback, so the class
 * defaults or earlier values remain where the XML is silent. The scale is checked once its values
 * are in place.
 */
#include "PointerDefinition.h"

#include "Assert.h"
#include "DefinitionReaders.h"
#include "Xml.h"

namespace zov {

DefinitionTable<PointerDefinition>& PointerDefinition::GetTable()
{
    static DefinitionTable<PointerDefinition> table("PointerDefinitions", "Pointer", "Name", "Definitions/pointers.xml",
                                                    3);
    return table;
}

void PointerDefinition::Read(const pugi::xml_node& node)
{
    m_arrow = Xml::ReadChildName(node, "Arrow", m_arrow);
    // The Arrow element carries two settings: its text is the name and this attribute the bounce
    // amount. Crosshair and its Offset work the same way.
    m_arrowBounceAmount = Xml::ReadAttributeFloat(Xml::Child(node, "Arrow"), "BounceAmount", m_arrowBounceAmount);
    m_crosshair = Xml::ReadChildName(node, "Crosshair", m_crosshair);
    m_crosshairOffset = Xml::ReadAttributeVector2(Xml::Child(node, "Crosshair"), "Offset", m_crosshairOffset);
    m_minimap = Xml::ReadChildName(node, "Minimap", m_minimap);
    m_sound = Xml::ReadChildName(node, "Sound", m_sound);

    const pugi::xml_node scale = Xml::Child(node, "Scale");
    m_scaleStart = Xml::ReadAttributeFloat(scale, "Start", m_scaleStart);
    m_scaleDownSpeed = Xml::ReadAttributeFloat(scale, "DownSpeed", m_scaleDownSpeed);
    m_scaleBounceSpeed = Xml::ReadAttributeFloat(scale, "BounceSpeed", m_scaleBounceSpeed);
    // The check below looks at the resulting field, not at the attribute, so a value kept from
    // before is tested too. The default 0.8 leaves a divisor of 0.2, while 1 would leave 0.
    m_scaleMin = Xml::ReadAttributeFloat(scale, "Min", m_scaleMin);
    m_scaleHeight = Xml::ReadAttributeFloat(scale, "Height", m_scaleHeight);
    // The arrow's pull-back divides by 1 - Min, so a minimum of full size or more (or no
    // number at all) is refused here rather than drawn as an arrow thrown off the screen.
    ASSERT_RELEASE(IsAbstract() || m_scaleMin < 1.0f, "Scale Min must be below 1 in pointer " << GetName().c_str());

    const pugi::xml_node bounce = Xml::Child(node, "Bounce");
    m_bounceHeight = Xml::ReadAttributeFloat(bounce, "Height", m_bounceHeight);
    m_bounceScale = Xml::ReadAttributeFloat(bounce, "Scale", m_bounceScale);
    m_bounceSpeed = Xml::ReadAttributeFloat(bounce, "Speed", m_bounceSpeed);

    m_viewportInflation = Xml::ReadChildFloat(node, "ViewportInflation", m_viewportInflation);
    m_priority = Xml::ReadChildInt(node, "Priority", m_priority);
}

} // namespace zov
