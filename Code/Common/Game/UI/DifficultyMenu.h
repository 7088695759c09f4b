#pragma once

#include <functional>
#include <string>
#include <vector>

namespace zov {

class UserInput;

// The difficulty choice of a new game plus: lists the difficulty definitions in table
// order, up and down move the choice, "menu_accept" takes it: the menu closes and
// calls the completion once. Main thread.
class DifficultyMenu
{
public:
    using Completion = std::function<void()>;

    // The choice starts on the campaign's current difficulty when it is listed.
    DifficultyMenu(std::vector<std::string> difficulties, const std::string& current, Completion completion);

    // Takes every input while open.
    bool HandleInput(UserInput& input);

    const std::vector<std::string>& GetDifficulties() const { return m_difficulties; }
    int GetSelected() const { return m_selected; }
    bool IsClosed() const { return m_closed; }
    // The name taken; empty while open.
    const std::string& GetChosen() const { return m_chosen; }

private:
    std::vector<std::string> m_difficulties;
    Completion m_completion;
    std::string m_chosen;
    int m_selected = 0;
    bool m_closed = false;
};

} // namespace zov
