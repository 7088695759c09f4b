/*
 * Wires one accept prompt into the bottom bar and turns its callback into a flag that lasts for a
 * single input step.
 */
#include "TalkUISub.h"

#include "IndicatorBar.h"
#include "IndicatorBarEntry.h"

namespace zov {

TalkUISub::TalkUISub(MenuComponents* components) : Menu(components, "Menus/game_menus", "menu_talk_bottom")
{
    m_promptBar = FindChild<IndicatorBar>("indicatorbar_bot");
    if (m_promptBar != nullptr) {
        m_promptBar->SetEntry(IndicatorBarEntry("menu_accept", "continue", [this] { OnContinue(); }, 0));
    }
}

TalkUISub::~TalkUISub() = default;

bool TalkUISub::HandleInput(UserInput& input)
{
    // Cleared before the bar runs, so a press from an earlier step is not reported again.
    m_continue = false;
    if (m_promptBar != nullptr) {
        m_promptBar->HandleInput(input);
    }
    return Menu::HandleInput(input);
}

} // namespace zov
