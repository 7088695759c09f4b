#pragma once

#include "InfoPanel.h"

#include <string>

namespace zov {

class Label;

// The utility's card ("info_utility"): a property text on one line, or on the
// two-line label when one line is too short.
class InfoPanelUtility : public InfoPanel
{
public:
    static constexpr const char* kSpriteName = "info_utility";

    explicit InfoPanelUtility(MenuComponents* components);
    ~InfoPanelUtility() override;

    void SetProperties(const std::string& text);

private:
    Label* m_propertiesSingleLabel = nullptr;
    Label* m_propertiesDoubleLabel = nullptr;
    MenuItem* m_propertiesSinglePanel = nullptr;
    MenuItem* m_propertiesDoublePanel = nullptr;
};

} // namespace zov
