#pragma once

#include "fpRect.h"

#include <functional>

namespace zov {

class Menu;
class UserInput;

// Where the front end puts its title logo and its button column. With the menus'
// "MenuDynamicWidth" switch a wide screen shows them side by side (logo left, column
// right); otherwise both are centred. Each returns an x offset from rect's left edge.

// min(maxShift, factor * half), held so that at least minSpace is left of half (never below 0).
float ComputeSideShift(float half, float factor, float maxShift, float minSpace);
float GetLogoCentreX(const fpRect& rect, bool dynamicWidth);
float GetMenuColumnCentreX(const fpRect& rect, bool dynamicWidth);
// The same, with the switch of the default menu definition (off before it has loaded).
float GetLogoCentreX(const fpRect& rect);
float GetMenuColumnCentreX(const fpRect& rect);

// A front-end screen's input: the screen takes all of it while it closes, and the menu
// cancel action calls back; anything else goes to the menu's own handling.
bool HandleFrontEndMenuInput(Menu& menu, UserInput& input, const std::function<void()>& back);

} // namespace zov
