/*
 * Fills the weapon card's damage, critical and property texts. SetProperties tries the text on the
 * single label first; if it is cut off there, the double label takes over and also serves to
 * measure each possible line break.
 */
#include "InfoPanelWeapon.h"

#include "Label.h"
#include "StringHelpers.h"

#include <vector>

namespace zov {
namespace {

void ShowWeaponItem(MenuItem* item, bool shown)
{
    if (item != nullptr) {
        item->SetHidden(!shown);
    }
}

} // namespace

InfoPanelWeapon::InfoPanelWeapon(MenuComponents* components) : InfoPanel(components, kSpriteName)
{
    m_damageLabel = FindChild<Label>("label_damage_value");
    m_criticalLabel = FindChild<Label>("label_critical_value");
    m_propertiesSingleLabel = FindChild<Label>("label_properties_single");
    m_propertiesDoubleLabel = FindChild<Label>("label_properties_double");
    m_propertiesSinglePanel = FindChild("panel_properties_single").get();
    m_propertiesDoublePanel = FindChild("panel_properties_double").get();
    ShowWeaponItem(m_propertiesDoubleLabel, false);
    ShowWeaponItem(m_propertiesDoublePanel, false);
}

InfoPanelWeapon::~InfoPanelWeapon() = default;

void InfoPanelWeapon::SetDamage(const std::string& damageText, const std::string& criticalText)
{
    if (m_damageLabel != nullptr) {
        m_damageLabel->SetLiteralText(damageText);
    }
    if (m_criticalLabel != nullptr) {
        m_criticalLabel->SetLiteralText(criticalText);
    }
}

void InfoPanelWeapon::SetProperties(const std::string& text, const std::string& separator)
{
    if (m_propertiesSingleLabel == nullptr) {
        return;
    }
    m_propertiesSingleLabel->SetLiteralText(text);
    const bool fits = m_propertiesSingleLabel->FitsWithoutTruncation();
    ShowWeaponItem(m_propertiesSingleLabel, fits);
    if (m_propertiesDoubleLabel != nullptr) {
        ShowWeaponItem(m_propertiesDoubleLabel, !fits);
        if (!fits) {
            // Only the double label needs the parts, so the text is split just when the single
            // line fails.
            const std::vector<std::string> parts = SplitByDelimiterString(text, separator);
            bool placed = false;
            // The break goes as late as it can: before the last part first.
            for (size_t k = parts.size(); k-- > 0 && !placed;) {
                // k is the part that starts the second line, and the break replaces the separator
                // before it. For parts A, B, C and separator ", " the tries are "A, B\nC", then
                // "A\nB, C", then, with k at 0, the unbroken "A, B, C".
                std::string candidate = parts.empty() ? std::string() : parts[0];
                for (size_t j = 1; j < parts.size(); ++j) {
                    candidate += (j == k ? std::string("\n") : separator) + parts[j];
                }
                // Each try is written to the label itself, so the first one that fits is already
                // in place when the loop ends.
                m_propertiesDoubleLabel->SetLiteralText(candidate);
                placed = m_propertiesDoubleLabel->FitsWithoutTruncation();
            }
            // With no fitting try, or no parts at all, the label still gets the full text instead
            // of old content.
            if (!placed) {
                m_propertiesDoubleLabel->SetLiteralText(text);
            }
        }
    }
    ShowWeaponItem(m_propertiesSinglePanel, fits);
    ShowWeaponItem(m_propertiesDoublePanel, !fits);
}

} // namespace zov
