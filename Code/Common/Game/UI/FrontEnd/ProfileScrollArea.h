#pragma once

#include "ScrollArea.h"

namespace zov {

// The list of save slots or difficulties ("profilescrollarea_..."): a scroll area
// whose children are the slots, in order, so a child's index is its slot's.
class ProfileScrollArea : public ScrollArea
{
public:
    using ScrollArea::ScrollArea;
    ~ProfileScrollArea() override;

    // Focuses child index when it exists and jumps the list to it.
    void FocusSlot(int index);
    // The focused child's index; -1 without one.
    int GetFocusedIndex();
};

} // namespace zov
