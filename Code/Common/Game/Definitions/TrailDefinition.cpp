/*
 * Loads trail settings from XML over the current values, so an entry states only what differs from
 * its template or from the member defaults. The spacing is checked as soon as it is read, so a
 * refused trail leaves its later fields unread.
 */
#include "TrailDefinition.h"

#include "Assert.h"
#include "DefinitionReaders.h"
#include "Xml.h"

#include <pugixml.hpp>

namespace zov {

DefinitionTable<TrailDefinition>& TrailDefinition::GetTable()
{
    static DefinitionTable<TrailDefinition> table("TrailDefinitions", "Trail", "Name", "Definitions/trails.xml", 3);
    return table;
}

void TrailDefinition::Read(const pugi::xml_node& node)
{
    m_texture = Xml::ReadChildName(node, "Texture", m_texture);
    m_environment = Xml::ReadChildName(node, "Environment", m_environment);
    // The check below asks for a value above 0 instead of rejecting 0 or less, because every
    // ordered comparison with NaN is false: NaN fails this form but would pass the other.
    m_segmentSpacing = Xml::ReadChildFloat(node, "SegmentSpacing", m_segmentSpacing);
    // Points are dropped one spacing apart up to the projectile: without a positive
    // spacing that never ends. An abstract template may leave it to its entries.
    ASSERT_RELEASE(IsAbstract() || m_segmentSpacing > 0.0f,
                   "SegmentSpacing " << m_segmentSpacing << " is not above 0 in trail " << GetName().c_str());
    m_lifeTime = Xml::ReadChildFloat(node, "LifeTime", m_lifeTime);
    m_color = Xml::ReadChildColor4(node, "Color", m_color);
    m_fadeInTime = Xml::ReadAttributeFloat(Xml::Child(node, "FadeIn"), "Time", m_fadeInTime);
    m_fadeOutTime = Xml::ReadAttributeFloat(Xml::Child(node, "FadeOut"), "Time", m_fadeOutTime);
    // Width is used twice: its text is the base width and its attributes are the limits of the
    // delta. Text 20 with DeltaMax 5 sets those two and keeps the current m_widthDeltaMin.
    m_width = Xml::ReadChildFloat(node, "Width", m_width);
    const pugi::xml_node width = Xml::Child(node, "Width");
    m_widthDeltaMin = Xml::ReadAttributeFloat(width, "DeltaMin", m_widthDeltaMin);
    m_widthDeltaMax = Xml::ReadAttributeFloat(width, "DeltaMax", m_widthDeltaMax);
    const pugi::xml_node velocity = Xml::Child(node, "Velocity");
    m_velocityMin = Xml::ReadAttributeVector2(velocity, "Min", m_velocityMin);
    m_velocityMax = Xml::ReadAttributeVector2(velocity, "Max", m_velocityMax);
    // The texture settings share one U element, but each attribute is optional by itself: Scale
    // alone leaves the limits and flags as they were.
    const pugi::xml_node u = Xml::Child(node, "U");
    m_uMin = Xml::ReadAttributeFloat(u, "Min", m_uMin);
    m_uMax = Xml::ReadAttributeFloat(u, "Max", m_uMax);
    m_uScale = Xml::ReadAttributeFloat(u, "Scale", m_uScale);
    m_uDelta = Xml::ReadAttributeFloat(u, "Delta", m_uDelta);
    m_uFromDistance = Xml::ReadAttributeBool(u, "FromDistance", m_uFromDistance);
    m_uDeltaFromSpeed = Xml::ReadAttributeBool(u, "DeltaFromSpeed", m_uDeltaFromSpeed);
    m_uClamp = Xml::ReadAttributeBool(u, "Clamp", m_uClamp);
    m_isLight = Xml::ReadChildBool(node, "IsLight", m_isLight);
    m_renderPriority = Xml::ReadChildInt(node, "RenderPriority", m_renderPriority);
    m_blendMode = Xml::ReadChildName(node, "BlendMode", m_blendMode);
}

} // namespace zov
