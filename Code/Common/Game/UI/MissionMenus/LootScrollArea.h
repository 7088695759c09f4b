#pragma once

#include "ScrollArea.h"
#include "fpVector2.h"

#include <cstddef>
#include <memory>

namespace zov {

// The loot menu's row ("lootscrollarea_..."): its children are the LootMenuItems, in
// row order, scrolled sideways. The focused item is brought to the row's start unless
// the player drags the row, in which case the item nearest the drag takes the focus.
// An extra offset (the menu's shake) moves the row without touching its scroll.
// Main thread.
class LootScrollArea : public ScrollArea
{
public:
    LootScrollArea(MenuComponents* components, MenuItem* parent, const MenuItemDesc& desc, SpriteRef sprite);
    ~LootScrollArea() override;

    bool HandleInput(UserInput& input) override;
    void ApplyScrollOffset() override;
    void ScrollToFocused() override;

    // Puts child at index (clamped to the end) among the children and lays it out.
    void InsertChild(std::shared_ptr<MenuItem> child, size_t index);

    // Added to the content offset; the menu writes its shake here.
    fpVector2 m_extraOffset;

    int GetLastFocusIndex() const { return m_lastFocusIndex; }

private:
    // The unscrolled x of a child, relative to the area.
    float ChildX(size_t index) const;

    int m_lastFocusIndex = -1;
    bool m_dragging = false;
};

} // namespace zov
