/*
 * Reads a looping sound's name, volume and range from one optional element.
 */
#include "ConstantSoundInfo.h"

#include "Xml.h"

#include <pugixml.hpp>

namespace zov {

void ConstantSoundInfo::Read(const pugi::xml_node& element)
{
    // A null element has empty text, so without this return a missing element would erase the
    // sound name.
    if (!element) {
        return;
    }
    m_sound = InternString(element.child_value());
    m_volume = Xml::ReadAttributeFloat(element, "Volume", m_volume);
    m_range = Xml::ReadAttributeFloat(element, "Range", m_range);
}

} // namespace zov
