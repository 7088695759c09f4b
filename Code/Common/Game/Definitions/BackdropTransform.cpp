/*
 * Reads a placement from attributes over the current one, turning the rotation from degrees into
 * radians.
 */
#include "BackdropTransform.h"

#include "Angles.h"
#include "DefinitionReaders.h"
#include "Xml.h"

namespace zov {

void BackdropTransform::Read(const pugi::xml_node& node)
{
    m_pos = Xml::ReadAttributeVector2(node, "Pos", m_pos);
    m_scale = Xml::ReadAttributeVector2(node, "Scale", m_scale);
    // The stored rotation is already in radians, so using it as the fallback would convert it a
    // second time. A Rot of 90 becomes about 1.571.
    if (node.attribute("Rot")) {
        m_rotation = Xml::ReadAttributeFloat(node, "Rot", 0.0f) * kTwoPi / 360.0f;
    }
    m_depth = Xml::ReadAttributeFloat(node, "Depth", m_depth);
}

} // namespace zov
