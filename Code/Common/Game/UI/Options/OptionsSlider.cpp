/*
 * Ties an inner slider to a value: the slider calls the setter on a change, and Refresh pulls the
 * getter's value back into it.
 */
#include "OptionsSlider.h"

#include "MenuDefinition.h"
#include "Slider.h"

namespace zov {

OptionsSlider::OptionsSlider(MenuComponents* components, const std::string& labelKey, std::string descriptionKey,
                             Getter getter, Setter setter)
    : OptionsMenuItem(components, kSprite, labelKey, std::move(descriptionKey))
    , m_getter(std::move(getter))
{
    m_slider = dynamic_cast<Slider*>(FindInner("slider_item"));
    // Without the inner slider the pointer stays null and Refresh does nothing.
    if (m_slider == nullptr) {
        return;
    }
    m_slider->m_changeCallback = std::move(setter);
    m_slider->m_directDrag = GetDefaultMenuDefinition().m_slidersAutoDeselectOnRelease;
    m_slider->m_step = 0.1f;
}

OptionsSlider::~OptionsSlider() = default;

void OptionsSlider::Refresh()
{
    if (m_slider != nullptr && m_getter) {
        m_slider->SetValue(m_getter(), true);
    }
}

} // namespace zov
