/*
 * Moves the focus by child index through the scroll area's navigator and then resets the scroll;
 * an index outside the list changes nothing.
 */
#include "ProfileScrollArea.h"

#include "FocusNavigator.h"

namespace zov {

ProfileScrollArea::~ProfileScrollArea() = default;

void ProfileScrollArea::FocusSlot(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= GetChildren().size()) {
        return;
    }
    GetNavigator().SetFocus(GetChildren()[static_cast<size_t>(index)].get());
    ResetScroll();
}

int ProfileScrollArea::GetFocusedIndex()
{
    return GetNavigator().GetFocusedIndex();
}

} // namespace zov
