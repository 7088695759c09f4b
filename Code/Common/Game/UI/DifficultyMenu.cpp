/*
 * Moves a choice through a list of difficulty names, stopping at both ends, and reports the
 * accepted one through GetChosen and a callback.
 */
#include "DifficultyMenu.h"

#include "UserInput.h"

#include <algorithm>

namespace zov {

DifficultyMenu::DifficultyMenu(std::vector<std::string> difficulties, const std::string& current, Completion completion)
    : m_difficulties(std::move(difficulties)), m_completion(std::move(completion))
{
    const auto found = std::find(m_difficulties.begin(), m_difficulties.end(), current);
    // A current name that is not listed selects the first entry.
    m_selected = found != m_difficulties.end() ? static_cast<int>(found - m_difficulties.begin()) : 0;
}

bool DifficultyMenu::HandleInput(UserInput& input)
{
    if (m_closed) {
        return false;
    }
    const int count = static_cast<int>(m_difficulties.size());
    if (input.WasPressed("menu_up")) {
        m_selected = std::max(m_selected - 1, 0);
    }
    if (input.WasPressed("menu_down")) {
        // With 3 entries the choice stops at 2; with none it stays 0, and accept is ignored below.
        m_selected = std::min(m_selected + 1, std::max(count - 1, 0));
    }
    if (input.WasPressed("menu_accept") && count > 0) {
        // Both fields are set before the completion runs, so it can already read the result.
        m_chosen = m_difficulties[m_selected];
        m_closed = true;
        // Moved out first: the completion may open another menu in our place.
        Completion completion = std::move(m_completion);
        if (completion) {
            completion();
        }
    }
    return true;
}

} // namespace zov
