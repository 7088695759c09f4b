/*
 * Computes a vertical scroll target that centres the focused child, then limits it to the extent
 * of the visible children. Both steps subtract each child's scroll offset from its rectangle, so
 * the result does not depend on how far the list has scrolled so far.
 */
#include "AbilityMenuScrollArea.h"

#include "AbilityButton.h"
#include "FocusNavigator.h"

#include <algorithm>
#include <cmath>

namespace zov {

AbilityMenuScrollArea::~AbilityMenuScrollArea() = default;

int AbilityMenuScrollArea::GetFocusedIndex()
{
    return GetNavigator().GetFocusedIndex();
}

void AbilityMenuScrollArea::ScrollToFocused()
{
    const auto& children = GetChildren();
    const fpRect& area = GetAbsoluteRect();
    fpVector2 target = GetScrollTarget();
    const int index = GetNavigator().GetFocusedIndex();
    // After scrolling by hand the current target is kept and just limited below. The index test
    // also covers -1 and an empty list, so front() has a child to return.
    if (!IsScrolledByHand() && index >= 0 && static_cast<size_t>(index) < children.size()) {
        // Children move with the scroll; their offsets are taken out to compare places.
        const MenuItem& focused = *children[static_cast<size_t>(index)];
        const MenuItem& first = *children.front();
        const float focusedY = focused.GetAbsoluteRect().y - focused.GetTotalScrollOffset().y;
        const float firstY = first.GetAbsoluteRect().y - first.GetTotalScrollOffset().y;
        // First child at 100, focused one at 400 and 60 high, area 300 high: 400 + 30 - 100 - 150
        // = 180.
        target.y = focusedY + focused.GetAbsoluteRect().h / 2.0f - firstY - area.h / 2.0f;
    }
    // The content: the shown buttons, each with its layout rectangle, relative to the list.
    float top = INFINITY;
    // The inverted start values stay inverted when no child is shown; the range is then 0 to 0.
    float bottom = -INFINITY;
    for (const auto& child : children) {
        if (child->IsHidden()) {
            continue;
        }
        const fpRect& rect = child->GetAbsoluteRect();
        const float y = rect.y - child->GetTotalScrollOffset().y - area.y;
        top = std::min(top, y);
        bottom = std::max(bottom, y + rect.h);
        if (const auto* button = dynamic_cast<const AbilityButton*>(child.get())) {
            top = std::min(top, button->m_layoutRect.y);
            bottom = std::max(bottom, button->m_layoutRect.y + button->m_layoutRect.h);
        }
    }
    float low = 0.0f;
    float high = 0.0f;
    if (top <= bottom) {
        low = std::min(0.0f, top);
        // Top -20, bottom 500 and height 300 give a range of -20 to 200. Content shorter than the
        // area makes both ends equal, which pins the list.
        high = low + std::max(0.0f, bottom - top - area.h);
    }
    target.y = std::clamp(target.y, low, high);
    SetScrollTarget(target);
}

} // namespace zov
