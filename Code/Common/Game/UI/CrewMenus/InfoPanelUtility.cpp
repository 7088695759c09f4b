/*
 * Shows a property text on one of two label and panel pairs. The constructor hides the double
 * pair; SetProperties then tries the single label and switches both pairs by whether the text fits
 * there.
 */
#include "InfoPanelUtility.h"

#include "Label.h"

namespace zov {
namespace {

void ShowUtilityItem(MenuItem* item, bool shown)
{
    if (item != nullptr) {
        item->SetHidden(!shown);
    }
}

} // namespace

InfoPanelUtility::InfoPanelUtility(MenuComponents* components) : InfoPanel(components, kSpriteName)
{
    m_propertiesSingleLabel = FindChild<Label>("label_properties_single");
    m_propertiesDoubleLabel = FindChild<Label>("label_properties_double");
    m_propertiesSinglePanel = FindChild("panel_properties_single").get();
    m_propertiesDoublePanel = FindChild("panel_properties_double").get();
    ShowUtilityItem(m_propertiesDoubleLabel, false);
    ShowUtilityItem(m_propertiesDoublePanel, false);
}

InfoPanelUtility::~InfoPanelUtility() = default;

void InfoPanelUtility::SetProperties(const std::string& text)
{
    if (m_propertiesSingleLabel == nullptr) {
        return;
    }
    // The label judges the text it holds, so the text must be set before asking whether it fits.
    // All four items are switched on every call, so a short text after a long one brings the
    // single pair back.
    m_propertiesSingleLabel->SetLiteralText(text);
    const bool fits = m_propertiesSingleLabel->FitsWithoutTruncation();
    ShowUtilityItem(m_propertiesSingleLabel, fits);
    ShowUtilityItem(m_propertiesSinglePanel, fits);
    ShowUtilityItem(m_propertiesDoubleLabel, !fits);
    ShowUtilityItem(m_propertiesDoublePanel, !fits);
    if (!fits && m_propertiesDoubleLabel != nullptr) {
        m_propertiesDoubleLabel->SetLiteralText(text);
    }
}

} // namespace zov
