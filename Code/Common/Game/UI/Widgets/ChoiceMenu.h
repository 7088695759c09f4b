#pragma once

#include "ModalMenu.h"

#include <string>
#include <vector>

namespace zov {

// A modal menu of text lines answered by "menu_accept" or "menu_cancel": the
// objectives, loadout and buy menus, the mission summary and the experience screen.
// Without a cancel callback, cancel does nothing and only accept closes it.
class ChoiceMenu : public ModalMenu
{
public:
    ChoiceMenu(std::vector<std::string> lines, Callback accept, Callback cancel);

    bool HandleInput(UserInput& input) override;
    std::string GetText() const override;
    // Cancel when it has one, else accept.
    void Dismiss() override;

    const std::vector<std::string>& GetLines() const { return m_lines; }

private:
    std::vector<std::string> m_lines;
    Callback m_accept;
    Callback m_cancel;
};

} // namespace zov
