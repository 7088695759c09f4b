/*
 * Presents a widget menu as a modal menu by passing input, time and drawing on to it, and ends
 * with one answer that closes the modal with the chosen callback.
 */
#include "WidgetModalMenu.h"

#include "FrameTime.h"
#include "Menu.h"

#include <utility>

namespace zov {

WidgetModalMenu::WidgetModalMenu(std::shared_ptr<Menu> menu, Callback accept, Callback cancel)
    : m_menu(std::move(menu)), m_accept(std::move(accept)), m_cancel(std::move(cancel))
{
}

WidgetModalMenu::~WidgetModalMenu() = default;

bool WidgetModalMenu::HandleInput(UserInput& input)
{
    if (IsClosed()) {
        return false;
    }
    m_menu->HandleInput(input);
    // True whatever the menu did with the input: while open, the modal claims all of it.
    return true;
}

void WidgetModalMenu::Update(float seconds)
{
    m_time += seconds;
    // The menu gets both the step and the running total kept here.
    m_menu->Update(FrameTime{seconds, m_time, false});
}

bool WidgetModalMenu::Render(RenderContext& context) const
{
    m_menu->Render(context);
    return true;
}

void WidgetModalMenu::Answer(bool accepted)
{
    // The callbacks may outlive this call's menu: take them before closing.
    Callback callback = accepted ? std::move(m_accept) : std::move(m_cancel);
    Close(std::move(callback));
}

} // namespace zov
