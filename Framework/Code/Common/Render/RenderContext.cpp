/*
 * Resolves the screen index of a drawing pass against the screen table.
 */
#include "RenderContext.h"

#include "Assert.h"
#include "ScreenTable.h"

#include <algorithm>

namespace zov {

const ScreenLayout& RenderContext::GetScreenLayout() const
{
    ASSERT_PROGRAMMER(screenIndex >= 0, "No screen layout for the pre-render pass");
    // The clamp turns the pre-render pass's -1 into entry 0 if execution continues past the
    // assertion.
    return zov::GetScreenLayout(static_cast<unsigned>(std::max(screenIndex, 0)));
}

bool RenderContext::IsLastScreen() const
{
    return screenIndex == GetLastScreenIndex();
}

} // namespace zov
