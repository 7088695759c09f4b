#pragma once

#include "DefinitionBase.h"
#include "DefinitionTable.h"

#include <string>
#include <unordered_map>

namespace zov {

// Engine-wide tuning values. The engine reads only the entry named "default".
class FrameworkConstants : public DefinitionBase_AutoDecl<FrameworkConstants>
{
public:
    // Definitions/framework_constants.xml, entries Settings keyed by their Name child, group 0.
    static DefinitionTable<FrameworkConstants>& GetTable();
    // The entry "default"; AssertReleaseError when the data lacks it.
    static const FrameworkConstants& GetDefault();

    void Read(const pugi::xml_node& node) override;

    int GetMouseTapMaximumDistance() const { return m_mouseTapMaximumDistance; }
    int GetMouseSlideDistance() const { return m_mouseSlideDistance; }
    float GetTapTimeLimit() const { return m_tapTimeLimit; }
    float GetDoubleTapTimeLimit() const { return m_doubleTapTimeLimit; }
    // Input-prompt button names shown in place of others (From -> To).
    const std::unordered_map<std::string, std::string>& GetIndicatorButtonOverrides() const
    {
        return m_indicatorButtonOverrides;
    }

private:
    int m_mouseTapMaximumDistance = 10;
    int m_mouseSlideDistance = 20;
    float m_tapTimeLimit = 0.6666667f;
    float m_doubleTapTimeLimit = 0.6666667f;
    std::unordered_map<std::string, std::string> m_indicatorButtonOverrides;
};

} // namespace zov
