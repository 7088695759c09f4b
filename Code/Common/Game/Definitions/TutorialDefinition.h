#pragma once

#include "DefinitionBase.h"
#include "DefinitionTable.h"
#include "fpVector2.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zov {

// One on-screen prompt of a tutorial step.
struct TutorialIndicatorInfo
{
    std::string m_action;
    // Localization key of the prompt.
    std::string m_text;
    std::string m_filter;
    // Ability to highlight in the action bar.
    std::string m_highlightAbility;
    float m_life = 0.0f;
    fpVector2 m_offset{0.0f, 0.0f};
    // An InputDeviceType, copied from the indicator's group.
    int32_t m_inputFlavour = 0;
    bool m_textOnTarget = false;
};

// The indicators shown for one kind of input device.
struct TutorialIndicatorGroup
{
    int32_t m_inputFlavour = 0;
    std::vector<TutorialIndicatorInfo> m_indicators;
};

// A tutorial step's indicators, given separately per input device.
class TutorialDefinition : public DefinitionBase_AutoDecl<TutorialDefinition>
{
public:
    // Definitions/tutorials.xml, entries Tutorial keyed by their Name child, group 3.
    static DefinitionTable<TutorialDefinition>& GetTable();

    // Appends one group per Indicators child. An Indicator without Action or Text
    // throws AssertReleaseError "Missing attribute: ...".
    void Read(const pugi::xml_node& node) override;

    // The group for the flavour: the only group whatever its flavour, else the first one
    // matching, else the first one. Null when there are no groups. The pointer lives as
    // long as the definition.
    const std::vector<TutorialIndicatorInfo>* FindGroup(int32_t inputFlavour) const;
    const TutorialIndicatorInfo* GetFirstIndicator(int32_t inputFlavour) const;
    // The first indicator of the flavour's group whose filter equals the text exactly.
    const TutorialIndicatorInfo* FindIndicator(std::string_view filter, int32_t inputFlavour) const;
    // Copies of every indicator of the flavour's group with that filter, in order.
    std::vector<TutorialIndicatorInfo> FindIndicators(std::string_view filter, int32_t inputFlavour) const;

    const std::vector<TutorialIndicatorGroup>& GetGroups() const { return m_groups; }

private:
    std::vector<TutorialIndicatorGroup> m_groups;
};

} // namespace zov
