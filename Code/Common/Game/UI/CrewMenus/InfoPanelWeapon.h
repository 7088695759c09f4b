#pragma once

#include "InfoPanel.h"

#include <string>

namespace zov {

class Label;

// The weapon's card ("info_weapon"): damage and critical values, and a property text
// that takes a second line, broken once at a separator, when one line is too short.
class InfoPanelWeapon : public InfoPanel
{
public:
    static constexpr const char* kSpriteName = "info_weapon";

    explicit InfoPanelWeapon(MenuComponents* components);
    ~InfoPanelWeapon() override;

    void SetDamage(const std::string& damageText, const std::string& criticalText);
    // The text on the single line when it fits; else on the double label, with one line
    // break before the latest separated part that lets it fit (the text unbroken when
    // no break does).
    void SetProperties(const std::string& text, const std::string& separator);

private:
    Label* m_damageLabel = nullptr;
    Label* m_criticalLabel = nullptr;
    Label* m_propertiesSingleLabel = nullptr;
    Label* m_propertiesDoubleLabel = nullptr;
    MenuItem* m_propertiesSinglePanel = nullptr;
    MenuItem* m_propertiesDoublePanel = nullptr;
};

} // namespace zov
