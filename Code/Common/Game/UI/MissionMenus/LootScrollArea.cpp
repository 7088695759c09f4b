/*
 * Keeps a sideways row of items, the scroll target and the menu focus in step. A focus change
 * moves the target to that item, while a drag works the other way and moves the focus to the item
 * nearest the target. m_dragging decides which direction applies, and m_lastFocusIndex remembers
 * the focus already answered, so an unchanged focus does not pull the row back. Positions are
 * measured without scroll, relative to child 0.
 */
#include "LootScrollArea.h"

#include "FocusNavigator.h"
#include "PointerState.h"
#include "TextLayoutState.h"
#include "UserInput.h"
#include "fpRect.h"

#include <algorithm>
#include <cmath>

namespace zov {

LootScrollArea::LootScrollArea(MenuComponents* components, MenuItem* parent, const MenuItemDesc& desc,
                               SpriteRef sprite)
    : ScrollArea(components, parent, desc, std::move(sprite))
{
    // A sideways row that follows the pointer a little faster than it moves.
    m_axisFactors = fpVector2(1.25f, 0.0f);
}

LootScrollArea::~LootScrollArea() = default;

float LootScrollArea::ChildX(size_t index) const
{
    const MenuItem& child = *GetChildren()[index];
    return child.GetAbsoluteRect().x - child.GetTotalScrollOffset().x;
}

// With five children after the append and index 1, the rotation brings the last one to slot 1 and
// shifts the old 1 to 3 up to 2 to 4. An index of 9 is clamped to 4 and leaves the order alone.
void LootScrollArea::InsertChild(std::shared_ptr<MenuItem> child, size_t index)
{
    // Appended (which sets the parent and lays it out), then moved into its place.
    AddChild(std::move(child));
    const size_t at = std::min(index, m_children.size() - 1);
    std::rotate(m_children.begin() + static_cast<std::ptrdiff_t>(at), m_children.end() - 1, m_children.end());
    ApplyScrollOffset();
}

void LootScrollArea::ApplyScrollOffset()
{
    // The extra offset is added after the snap, so it is not rounded itself. Positions are updated
    // before the overlap test, which reads absolute rects.
    SetScrollOffset(m_extraOffset - SnapToPixelGrid(GetScrollPosition()));
    UpdateAbsolutePosition();
    const fpRect& area = GetAbsoluteRect();
    for (const auto& child : GetChildren()) {
        child->SetClipped(!fpRect::Overlaps(child->GetAbsoluteRect(), area));
    }
}

void LootScrollArea::ScrollToFocused()
{
    const auto& children = GetChildren();
    const int index = GetNavigator().GetFocusedIndex();
    fpVector2 target = GetScrollTarget();
    if (index != m_lastFocusIndex && !m_dragging) {
        m_lastFocusIndex = index;
        if (index >= 0 && static_cast<size_t>(index) < children.size()) {
            target.x = ChildX(static_cast<size_t>(index)) - ChildX(0);
        }
    }
    const float span = children.empty() ? 0.0f : std::max(0.0f, ChildX(children.size() - 1) - ChildX(0));
    target.x = std::clamp(target.x, 0.0f, span);
    target.y = 0.0f;
    SetScrollTarget(target);
    SetScrollPosition(fpVector2(GetScrollPosition().x, 0.0f));
    SetScrollVelocity(fpVector2(GetScrollVelocity().x, 0.0f));
}

bool LootScrollArea::HandleInput(UserInput& input)
{
    const bool handled = ScrollArea::HandleInput(input);
    const PointerState& pointer = input.GetPointerState();
    if (m_dragging && !pointer.IsDown()) {
        // Let go: the row settles on the item the drag ended at.
        m_dragging = false;
        // Forgetting the last index makes ScrollToFocused treat the focus as new and retarget even
        // though the drag already set it.
        m_lastFocusIndex = -1;
        ScrollToFocused();
        return handled;
    }
    if (!m_dragging) {
        m_dragging = IsScrolledByHand() && pointer.IsDragging();
    }
    const auto& children = GetChildren();
    if (m_dragging && !children.empty()) {
        const size_t count = children.size();
        const float pitch = count > 1 ? (ChildX(count - 1) - ChildX(0)) / static_cast<float>(count - 1) : 0.0f;
        int nearest = 0;
        if (pitch > 0.0f) {
            // Rounds to the nearest item by the average pitch: at pitch 200 a target of 330 gives
            // floor(1.65 + 0.5) = 2. With one child, or all at the same x, the pitch is 0 and item
            // 0 is taken.
            nearest = static_cast<int>(std::floor(GetScrollTarget().x / pitch + 0.5f));
            nearest = std::clamp(nearest, 0, static_cast<int>(count) - 1);
        }
        GetNavigator().SetFocus(children[static_cast<size_t>(nearest)].get());
        m_lastFocusIndex = nearest;
    }
    return handled;
}

} // namespace zov
