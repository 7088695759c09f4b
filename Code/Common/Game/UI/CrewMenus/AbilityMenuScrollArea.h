#pragma once

#include "ScrollArea.h"

namespace zov {

// The ability menu's list ("abilitymenuscrollarea_..."): its children are
// AbilityButtons, in order; the focused one is kept in the middle of the list, as far
// as the buttons' layout rectangles let it scroll.
class AbilityMenuScrollArea : public ScrollArea
{
public:
    using ScrollArea::ScrollArea;
    ~AbilityMenuScrollArea() override;

    void ScrollToFocused() override;

    // The focused child's index; -1 without one.
    int GetFocusedIndex();
};

} // namespace zov
