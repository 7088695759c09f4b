/*
 * Computes the x offsets of the logo and the button column by moving each away from the screen
 * centre, and filters input for front-end screens.
 */
#include "FrontEndLayout.h"

#include "Menu.h"
#include "MenuActions.h"
#include "MenuDefinition.h"

#include <algorithm>

namespace zov {
float ComputeSideShift(float half, float factor, float maxShift, float minSpace)
{
    // For the logo, half 960 gives a shift of 316.8 and leaves 643.2. Half 800 would leave 536,
    // under 600, so the shift drops to 200; half 500 gives no shift.
    float shift = std::min(maxShift, factor * half);
    if (half - shift < minSpace) {
        shift = std::max(0.0f, half - minSpace);
    }
    return shift;
}

float GetLogoCentreX(const fpRect& rect, bool dynamicWidth)
{
    const float half = rect.w / 2.0f;
    return dynamicWidth ? half - ComputeSideShift(half, 0.33f, 500.0f, 600.0f) : half;
}

float GetMenuColumnCentreX(const fpRect& rect, bool dynamicWidth)
{
    const float half = rect.w / 2.0f;
    return dynamicWidth ? half + ComputeSideShift(half, 0.5f, 500.0f, 300.0f) : half;
}

float GetLogoCentreX(const fpRect& rect)
{
    return GetLogoCentreX(rect, GetDefaultMenuDefinition().m_menuDynamicWidth);
}

float GetMenuColumnCentreX(const fpRect& rect)
{
    return GetMenuColumnCentreX(rect, GetDefaultMenuDefinition().m_menuDynamicWidth);
}

bool HandleFrontEndMenuInput(Menu& menu, UserInput& input, const std::function<void()>& back)
{
    if (menu.IsClosing()) {
        return true;
    }
    if (IsMenuCancelPressed(input)) {
        back();
        return true;
    }
    // The qualified call skips virtual dispatch, so an override of HandleInput can call this
    // helper without recursing.
    return menu.Menu::HandleInput(input);
}

} // namespace zov
