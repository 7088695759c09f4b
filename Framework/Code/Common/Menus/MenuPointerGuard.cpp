/*
 * Clears the pointer's clicks and hover on construction if its screen index differs from the
 * menu's layer, and in that case puts the saved click flags back on destruction.
 */
#include "MenuPointerGuard.h"

#include "Menu.h"
#include "ScreenTable.h"
#include "UserInput.h"

namespace zov {

MenuPointerGuard::MenuPointerGuard(UserInput& input, const Menu& menu) : m_input(input)
{
    PointerState& pointer = input.GetPointerState();
    // Saved before ConsumeClicks, or the destructor would restore already consumed flags.
    m_saved = pointer.GetClickFlags();
    if (GetPointerScreenIndex() != menu.GetLayer()) {
        pointer.ConsumeClicks();
        pointer.ClearHover();
        m_cleared = true;
    }
}

MenuPointerGuard::~MenuPointerGuard()
{
    if (m_cleared) {
        m_input.GetPointerState().SetClickFlags(m_saved);
    }
}

} // namespace zov
