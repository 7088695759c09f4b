#pragma once

#include "ModalMenu.h"

#include <memory>
#include <string>

namespace zov {

class Menu;

// A modal menu whose face is a widget menu: the widgets take the input, update and
// draw, and the menu's owner reports its answer through Answer, which closes the slot
// and runs the matching callback once. Main thread.
class WidgetModalMenu : public ModalMenu
{
public:
    WidgetModalMenu(std::shared_ptr<Menu> menu, Callback accept, Callback cancel);
    ~WidgetModalMenu() override;

    bool HandleInput(UserInput& input) override;
    void Update(float seconds) override;
    // Nothing: the widgets draw themselves.
    std::string GetText() const override { return std::string(); }
    bool Render(RenderContext& context) const override;
    void Dismiss() override { Answer(false); }

    // Accepted or cancelled; only the first answer counts.
    void Answer(bool accepted);

    Menu& GetMenu() const { return *m_menu; }

private:
    std::shared_ptr<Menu> m_menu;
    Callback m_accept;
    Callback m_cancel;
    double m_time = 0.0;
};

} // namespace zov
