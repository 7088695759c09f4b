/*
 * Shows text lines and answers them through Close, handing it the accept or cancel callback by
 * move.
 */
#include "ChoiceMenu.h"

#include "UserInput.h"

#include <utility>

namespace zov {

ChoiceMenu::ChoiceMenu(std::vector<std::string> lines, Callback accept, Callback cancel)
    : m_lines(std::move(lines)), m_accept(std::move(accept)), m_cancel(std::move(cancel))
{
}

bool ChoiceMenu::HandleInput(UserInput& input)
{
    if (IsClosed()) {
        return true;
    }
    // Accept is tested first, so it wins when both actions were pressed in the same update.
    if (input.WasPressed("menu_accept")) {
        Close(std::move(m_accept));
    } else if (m_cancel && input.WasPressed("menu_cancel")) {
        Close(std::move(m_cancel));
    }
    return true;
}

void ChoiceMenu::Dismiss()
{
    Close(m_cancel ? std::move(m_cancel) : std::move(m_accept));
}

// Each line ends with a newline, the last one included; no lines give an empty string.
std::string ChoiceMenu::GetText() const
{
    std::string text;
    for (const std::string& line : m_lines) {
        text += line;
        text += '\n';
    }
    return text;
}

} // namespace zov
