#include "RenderContext.h"

#include "Assert.h"
#include "ScreenTable.h"

namespace zov {

const ScreenLayout& RenderContext::GetScreenLayout() const
{
    ASSERT_RELEASE(screenIndex >= 0, "No screen layout for the pre-render pass");
    return zov::GetScreenLayout(static_cast<unsigned>(screenIndex));
}

bool RenderContext::IsLastScreen() const
{
    return screenIndex == GetLastScreenIndex();
}

} // namespace zov
