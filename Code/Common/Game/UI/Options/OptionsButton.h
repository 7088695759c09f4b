#pragma once

#include "OptionsMenuItem.h"

#include <functional>
#include <string>

namespace zov {

class CompoundButton;

// A row that runs an action ("options_button", inner "compoundbutton_item"); its
// caption key may come from a getter. The inner button takes the row's disabled flag
// at each update but stays focusable and clickable, so a disabled row can explain
// itself.
class OptionsButton : public OptionsMenuItem
{
public:
    using TextGetter = std::function<std::string()>;

    static constexpr const char* kSprite = "options_button";

    OptionsButton(MenuComponents* components, const std::string& labelKey, std::string descriptionKey,
                  TextGetter textGetter, std::function<void()> onClick);
    ~OptionsButton() override;

    void Update(const FrameTime& frameTime) override;
    void Refresh() override;

    CompoundButton* GetButton() const { return m_button; }

private:
    CompoundButton* m_button = nullptr;
    TextGetter m_textGetter;
};

} // namespace zov
