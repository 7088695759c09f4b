/*
 * Parses tutorial steps into indicator groups and answers lookups on them. Read fills m_groups;
 * the other lookups choose a group through FindGroup and search only that one, so they share its
 * fallback to the first group. A filter that the chosen group lacks is not looked for in another.
 */
#include "TutorialDefinition.h"

#include "DefinitionReaders.h"
#include "InputDeviceType.h"
#include "Xml.h"

namespace zov {

DefinitionTable<TutorialDefinition>& TutorialDefinition::GetTable()
{
    static DefinitionTable<TutorialDefinition> table("Tutorials", "Tutorial", "Name", "Definitions/tutorials.xml", 3);
    return table;
}

void TutorialDefinition::Read(const pugi::xml_node& node)
{
    for (const pugi::xml_node groupNode : node.children("Indicators")) {
        TutorialIndicatorGroup group;
        // pugixml gives an empty text, not null, for a missing attribute, so the test below can
        // read the first character.
        const char* flavour = groupNode.attribute("InputFlavor").value();
        if (*flavour) {
            group.m_inputFlavour = ParseInputDeviceType(flavour);
        }
        for (const pugi::xml_node indicatorNode : groupNode.children("Indicator")) {
            // Each indicator starts from scratch: nothing comes from a template.
            TutorialIndicatorInfo indicator;
            // A throw here adds neither this indicator nor its group; groups already stored stay.
            indicator.m_action = Xml::RequireAttribute(indicatorNode, "Action").value();
            indicator.m_text = Xml::RequireAttribute(indicatorNode, "Text").value();
            Xml::ReadAttributeString(indicator.m_filter, indicatorNode, "Filter", "");
            Xml::ReadAttributeString(indicator.m_highlightAbility, indicatorNode, "HighlightAbility", "");
            indicator.m_life = Xml::ReadAttributeFloat(indicatorNode, "Life", 0.0f);
            indicator.m_offset = Xml::ReadAttributeVector2(indicatorNode, "Offset", fpVector2{0.0f, 0.0f});
            // Lets an indicator handed out alone tell its group's flavour, which after a fallback
            // differs from the one asked for.
            indicator.m_inputFlavour = group.m_inputFlavour;
            indicator.m_textOnTarget = Xml::ReadAttributeBool(indicatorNode, "TextOnTarget", false);
            group.m_indicators.push_back(std::move(indicator));
        }
        m_groups.push_back(std::move(group));
    }
}

// With groups for flavours 1 and 2, in that order, asking for 2 gives the second and asking for 3
// gives the first. Groups of equal flavour are not merged: the first wins.
const std::vector<TutorialIndicatorInfo>* TutorialDefinition::FindGroup(int32_t inputFlavour) const
{
    if (m_groups.empty()) {
        return nullptr;
    }
    for (const TutorialIndicatorGroup& group : m_groups) {
        if (group.m_inputFlavour == inputFlavour) {
            return &group.m_indicators;
        }
    }
    return &m_groups.front().m_indicators;
}

// Null when there are no groups and also when the chosen group is empty.
const TutorialIndicatorInfo* TutorialDefinition::GetFirstIndicator(int32_t inputFlavour) const
{
    const std::vector<TutorialIndicatorInfo>* group = FindGroup(inputFlavour);
    return group && !group->empty() ? &group->front() : nullptr;
}

// Null covers no groups, an empty group and no matching filter alike.
const TutorialIndicatorInfo* TutorialDefinition::FindIndicator(std::string_view filter, int32_t inputFlavour) const
{
    if (const std::vector<TutorialIndicatorInfo>* group = FindGroup(inputFlavour)) {
        for (const TutorialIndicatorInfo& indicator : *group) {
            if (indicator.m_filter == filter) {
                return &indicator;
            }
        }
    }
    return nullptr;
}

// No match gives an empty vector. The copies do not depend on the definition's lifetime.
std::vector<TutorialIndicatorInfo> TutorialDefinition::FindIndicators(std::string_view filter,
                                                                      int32_t inputFlavour) const
{
    std::vector<TutorialIndicatorInfo> found;
    if (const std::vector<TutorialIndicatorInfo>* group = FindGroup(inputFlavour)) {
        for (const TutorialIndicatorInfo& indicator : *group) {
            if (indicator.m_filter == filter) {
                found.push_back(indicator);
            }
        }
    }
    return found;
}

} // namespace zov
