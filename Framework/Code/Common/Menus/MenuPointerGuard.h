#pragma once

#include "PointerState.h"

namespace zov {

class Menu;
class UserInput;

// Hides the pointer's clicks and hover from a menu on another screen than the
// pointer's, for the guard's scope, and gives them back afterwards (the
// double tap stays cleared). Put one around a menu's own pointer handling.
class MenuPointerGuard
{
public:
    MenuPointerGuard(UserInput& input, const Menu& menu);
    ~MenuPointerGuard();

    MenuPointerGuard(const MenuPointerGuard&) = delete;
    MenuPointerGuard& operator=(const MenuPointerGuard&) = delete;

private:
    UserInput& m_input;
    PointerState::ClickFlags m_saved;
    bool m_cleared = false;
};

} // namespace zov
