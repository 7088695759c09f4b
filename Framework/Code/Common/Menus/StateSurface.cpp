/*
 * Sizes a game state from the screen table once, at construction.
 */
#include "StateSurface.h"

#include "ScreenLayout.h"
#include "ScreenTable.h"

namespace zov {

namespace {

iRect ScreenZeroRect()
{
    if (GetScreenCount() == 0) {
        return iRect();
    }
    const fpVector2& size = GetScreenLayout(0).virtualSize;
    return iRect(0, 0, static_cast<int32_t>(size.x), static_cast<int32_t>(size.y));
}

} // namespace

StateSurface::StateSurface() : AbstractSurface(ScreenZeroRect()) {}

// Pure virtual, yet defined: every derived destructor calls it, so linking would fail without it.
StateSurface::~StateSurface() = default;

void StateSurface::PreRender(RenderContext&) {}

} // namespace zov
