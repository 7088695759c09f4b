/*
 * Builds a row around one inner button, gives it the click action, and asks the getter for its
 * caption at construction and on each Refresh. If the art has no such button, Update and Refresh
 * simply pass it by.
 */
#include "OptionsButton.h"

#include "CompoundButton.h"

namespace zov {

OptionsButton::OptionsButton(MenuComponents* components, const std::string& labelKey, std::string descriptionKey,
                             TextGetter textGetter, std::function<void()> onClick)
    : OptionsMenuItem(components, kSprite, labelKey, std::move(descriptionKey))
    , m_textGetter(std::move(textGetter))
{
    m_button = dynamic_cast<CompoundButton*>(FindInner("compoundbutton_item"));
    if (m_button == nullptr) {
        return;
    }
    m_button->m_clickCallback = std::move(onClick);
    m_button->m_inputWhileDisabled = true;
    m_button->m_clickWhileDisabled = true;
    Refresh();
}

OptionsButton::~OptionsButton() = default;

void OptionsButton::Update(const FrameTime& frameTime)
{
    // Copied before the base update runs, so that update already sees this step's flag.
    if (m_button != nullptr) {
        m_button->SetDisabled(IsDisabled());
    }
    MenuItem::Update(frameTime);
}

void OptionsButton::Refresh()
{
    if (m_button != nullptr && m_textGetter) {
        m_button->SetText(m_textGetter().c_str());
    }
}

} // namespace zov
