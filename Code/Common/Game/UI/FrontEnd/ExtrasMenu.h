#pragma once

#include "DynamicMenu.h"

#include <functional>

namespace zov {

class IndicatorBar;

// The extras menu ("menu_extras" of "Menus/main_menus"): cutscenes, contact and
// credits in a column beside the logo, and a prompt bar with the cancel entry. A
// button whose callback is empty after DisableUnwired is disabled. Main thread.
class ExtrasMenu : public DynamicMenu
{
public:
    explicit ExtrasMenu(MenuComponents* components);
    ~ExtrasMenu() override;

    bool HandleInput(UserInput& input) override;
    void LayoutButtons() override;

    // Plays the cancel sound once, then m_onBack.
    void Back();

    std::function<void()> m_onCutscenes;
    std::function<void()> m_onContact;
    std::function<void()> m_onCredits;
    std::function<void()> m_onBack;

    IndicatorBar* GetIndicatorBar() const { return m_indicatorBar; }

private:
    IndicatorBar* m_indicatorBar = nullptr;
};

} // namespace zov
