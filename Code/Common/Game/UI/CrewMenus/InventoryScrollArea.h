#pragma once

#include "ScrollArea.h"

namespace zov {

// The inventory's grid area ("inventoryscrollarea_..."): its navigator prefers the
// wrap-around candidate, and the focused cell is kept in view with half a cell of
// room above and below it, so the next row peeks in.
class InventoryScrollArea : public ScrollArea
{
public:
    InventoryScrollArea(MenuComponents* components, MenuItem* parent, const MenuItemDesc& desc, SpriteRef sprite);
    ~InventoryScrollArea() override;

    void ScrollToFocused() override;
    // The inventory's name for the same operation.
    void KeepFocusedVisible() { ScrollToFocused(); }
};

} // namespace zov
