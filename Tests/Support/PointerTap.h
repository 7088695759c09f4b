#pragma once

#include "PointerState.h"
#include "UserInput.h"
#include "fpVector2.h"

namespace zov::test {

// One update's tap of the left mouse button at a point (screen units, which
// are world units while the view matrix is the identity): the pointer hovers
// there, presses and is released within the update. Call the pointer state's
// Update afterwards, as a real update does.
inline void TapAt(UserInput& input, const fpVector2& at)
{
    input.SetAxis(kInputAxisMouseHover, 1.0f);
    input.SetAxis(kInputAxisMouseX, at.x);
    input.SetAxis(kInputAxisMouseY, at.y);
    input.Press("mouse_left", true);
    input.SetReleased("mouse_left");
}

// One input step of a widget with a tap at the point; whether the tap is still there
// for whatever reads the pointer after the widget (the world).
template <class Widget>
bool TapPassesWidget(Widget& widget, const fpVector2& at)
{
    UserInput input;
    TapAt(input, at);
    input.GetPointerState().Update(input);
    widget.HandleInput(input);
    return input.GetPointerState().IsTap();
}

} // namespace zov::test
