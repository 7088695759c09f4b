/*
 * Fills the engine's tuning values from XML. Each number is read with its own member as fallback,
 * so an absent child keeps the value already held.
 */
#include "FrameworkConstants.h"

#include "Xml.h"

namespace zov {

DefinitionTable<FrameworkConstants>& FrameworkConstants::GetTable()
{
    static DefinitionTable<FrameworkConstants> table("FrameworkConstants", "Settings", "Name",
                                                     "Definitions/framework_constants.xml", 0);
    return table;
}

const FrameworkConstants& FrameworkConstants::GetDefault()
{
    return GetTable().Get("default");
}

void FrameworkConstants::Read(const pugi::xml_node& node)
{
    m_mouseTapMaximumDistance = Xml::ReadChildInt(node, "MouseTapMaximumDistance", m_mouseTapMaximumDistance);
    m_mouseSlideDistance = Xml::ReadChildInt(node, "MouseSlideDistance", m_mouseSlideDistance);
    m_tapTimeLimit = Xml::ReadChildFloat(node, "TapTimeLimit", m_tapTimeLimit);
    m_doubleTapTimeLimit = Xml::ReadChildFloat(node, "DoubleTapTimeLimit", m_doubleTapTimeLimit);
    const pugi::xml_node overrides = node.child("IndicatorButtonOverrides");
    for (const pugi::xml_node entry : overrides.children("Override")) {
        // An absent From or To throws, while an empty one only drops its pair below.
        const std::string from = Xml::RequireAttribute(entry, "From").value();
        const std::string to = Xml::RequireAttribute(entry, "To").value();
        if (!from.empty() && !to.empty()) {
            // Assignment lets a later pair win: A to B followed by A to C leaves A to C.
            m_indicatorButtonOverrides[from] = to;
        }
    }
}

} // namespace zov
