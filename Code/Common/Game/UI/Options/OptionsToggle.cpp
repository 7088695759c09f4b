/*
 * Keeps the toggled flag of an inner button in step with a value behind a getter and a setter. A
 * click changes the flag and hands it to the setter, while Refresh copies the getter's value
 * without calling the setter, so a refresh writes nothing back.
 */
#include "OptionsToggle.h"

#include "Button.h"
#include "MenuDefinition.h"
#include "ScreenTable.h"

namespace zov {

OptionsToggle::OptionsToggle(MenuComponents* components, const std::string& labelKey, std::string descriptionKey,
                             Getter getter, Setter setter, const std::string& spriteName)
    : OptionsMenuItem(components, spriteName, labelKey, std::move(descriptionKey))
    , m_getter(std::move(getter))
    , m_setter(std::move(setter))
{
    m_button = dynamic_cast<Button*>(FindInner("button_item"));
    if (m_button == nullptr) {
        return;
    }
    const MenuDefinition& menus = GetDefaultMenuDefinition();
    if (IsSmallScreen()) {
        m_button->m_hitMargin = menus.m_smallScreenOptionButtonHitPadding;
    }
    m_button->m_delayedPress = menus.m_lateScrollButtonsActive;
    // Captures this, so the callback is valid only as long as the row lives.
    m_button->m_clickCallback = [this] { OnPressed(); };
}

OptionsToggle::~OptionsToggle() = default;

bool OptionsToggle::IsOn() const
{
    return m_button != nullptr && m_button->m_toggled;
}

void OptionsToggle::OnPressed()
{
    if (m_button == nullptr) {
        return;
    }
    bool on = true;
    // With m_canUntoggle cleared, a press on a row that is already on returns before the setter.
    if (m_canUntoggle) {
        on = !m_button->m_toggled;
    } else if (m_button->m_toggled) {
        return;
    }
    m_button->m_toggled = on;
    if (m_setter) {
        m_setter(on);
    }
}

void OptionsToggle::Refresh()
{
    if (m_button != nullptr && m_getter) {
        m_button->m_toggled = m_getter();
    }
}

} // namespace zov
