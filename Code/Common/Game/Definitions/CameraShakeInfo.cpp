/*
 * Reads a camera shake from the attributes of one element over the current values.
 */
#include "CameraShakeInfo.h"

#include "Xml.h"

#include <pugixml.hpp>

namespace zov {

void CameraShakeInfo::Read(const pugi::xml_node& element)
{
    m_distance = Xml::ReadAttributeFloat(element, "Distance", m_distance);
    m_time = Xml::ReadAttributeFloat(element, "Time", m_time);
    // Checked first because parsing the empty text of a missing attribute would replace the
    // current curve.
    if (const pugi::xml_attribute curve = element.attribute("Interpolation")) {
        m_interpolation = ParseCurveType(curve.value());
    }
}

} // namespace zov
