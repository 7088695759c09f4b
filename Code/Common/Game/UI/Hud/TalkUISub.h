#pragma once

#include "Menu.h"

namespace zov {

class IndicatorBar;

// The talk box's bottom bar: one "continue" prompt on "menu_accept". The box reads the
// continue flag after handing the bar the step's input. Without an "indicatorbar_bot"
// the bar has no entries and the flag never rises.
class TalkUISub : public Menu
{
public:
    explicit TalkUISub(MenuComponents* components);
    ~TalkUISub() override;

    bool HandleInput(UserInput& input) override;

    bool WasContinued() const { return m_continue; }
    IndicatorBar* GetPromptBar() const { return m_promptBar; }

private:
    void OnContinue() { m_continue = true; }

    bool m_continue = false;
    IndicatorBar* m_promptBar = nullptr;
};

} // namespace zov
