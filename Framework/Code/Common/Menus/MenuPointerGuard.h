#pragma once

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
    bool m_hover = false;
    bool m_pressed = false;
    bool m_released = false;
    bool m_tap = false;
    bool m_dragging = false;
    bool m_cleared = false;
};

} // namespace zov
