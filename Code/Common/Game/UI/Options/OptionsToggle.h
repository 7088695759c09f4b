#pragma once

#include "OptionsMenuItem.h"

#include <functional>
#include <string>

namespace zov {

class Button;

// An on/off row ("options_toggle", or the sprite the caller names): the inner
// "button_item" shows the state as its toggled look. Pressing flips it, or, with
// canUntoggle cleared (radio rows such as the languages), only switches it on.
class OptionsToggle : public OptionsMenuItem
{
public:
    using Getter = std::function<bool()>;
    using Setter = std::function<void(bool)>;

    static constexpr const char* kSprite = "options_toggle";

    OptionsToggle(MenuComponents* components, const std::string& labelKey, std::string descriptionKey, Getter getter,
                  Setter setter, const std::string& spriteName = kSprite);
    ~OptionsToggle() override;

    void Refresh() override;
    // The inner button's click: the new state goes to the look, then to the setter.
    void OnPressed();

    bool IsOn() const;
    Button* GetButton() const { return m_button; }

    bool m_canUntoggle = true;

private:
    Button* m_button = nullptr;
    Getter m_getter;
    Setter m_setter;
};

} // namespace zov
