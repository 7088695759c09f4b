#pragma once

#include "OptionsMenuItem.h"

#include <functional>
#include <string>

namespace zov {

class Slider;

// A row with a 0..1 slider ("options_slider", inner "slider_item") stepping by 0.1.
// The setter is the slider's change callback; Refresh moves the knob silently.
class OptionsSlider : public OptionsMenuItem
{
public:
    using Getter = std::function<float()>;
    using Setter = std::function<void(float)>;

    static constexpr const char* kSprite = "options_slider";

    OptionsSlider(MenuComponents* components, const std::string& labelKey, std::string descriptionKey, Getter getter,
                  Setter setter);
    ~OptionsSlider() override;

    void Refresh() override;

    Slider* GetSlider() const { return m_slider; }

private:
    Slider* m_slider = nullptr;
    Getter m_getter;
};

} // namespace zov
