/*
 * Keeps the focused cell in view by moving the vertical scroll target, while holding horizontal
 * scrolling at zero.
 */
#include "InventoryScrollArea.h"

#include "FocusNavigator.h"

#include <algorithm>

namespace zov {

InventoryScrollArea::InventoryScrollArea(MenuComponents* components, MenuItem* parent, const MenuItemDesc& desc,
                                         SpriteRef sprite)
    : ScrollArea(components, parent, desc, std::move(sprite))
{
    FocusNavigator& navigator = GetNavigator();
    // The wrap flags are added to those already set.
    navigator.SetFlags(navigator.GetFlags() | FocusNavigator::WrapFirstHorizontal | FocusNavigator::WrapFirstVertical);
}

InventoryScrollArea::~InventoryScrollArea() = default;

void InventoryScrollArea::ScrollToFocused()
{
    fpVector2 target = GetScrollTarget();
    const int32_t index = GetNavigator().GetFocusedIndex();
    const auto& children = GetChildren();
    // Scrolling by hand suspends following the focus, but the limits below still apply.
    if (index >= 0 && index < static_cast<int32_t>(children.size()) && !IsScrolledByHand()) {
        const MenuItem& focused = *children[static_cast<size_t>(index)];
        const fpRect& child = focused.GetAbsoluteRect();
        const fpRect& area = GetAbsoluteRect();
        // The band from half a cell above to half a cell below, with the scroll taken out.
        const float top = child.y - focused.GetTotalScrollOffset().y - child.h / 2.0f;
        const float bottom = top + 2.0f * child.h;
        if (top - target.y < area.y) {
            target.y = top - area.y;
        } else if (bottom - target.y > area.y + area.h) {
            target.y = bottom - (area.y + area.h);
        }
    }
    fpVector2 min;
    fpVector2 max;
    GetScrollBounds(min, max);
    // The band can reach past the content at the first and last rows, so the limits come last.
    target.y = std::clamp(target.y, min.y, max.y);
    target.x = 0.0f;
    SetScrollTarget(target);
    SetScrollPosition(fpVector2(0.0f, GetScrollPosition().y));
    SetScrollVelocity(fpVector2(0.0f, GetScrollVelocity().y));
}

} // namespace zov
