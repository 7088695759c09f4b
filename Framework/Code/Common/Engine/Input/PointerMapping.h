#pragma once

#include "fpRect.h"
#include "fpVector2.h"
#include "iRect.h"

namespace zov {

struct ScreenLayout;

// Maps a point from one rectangle to another, per coordinate: the point is
// clamped into the source's span [x, x + w], and its fraction of the span
// lands at the same fraction of the target's. A source span that is empty or
// negative (w or h not above 0) maps to the target's start on that axis.
fpVector2 MapPointBetweenRects(const iRect& source, const fpRect& target, const fpVector2& point);

// A window point (window units, as the platform reports the mouse) mapped
// from the layout's viewport into its visible rectangle (virtual units).
fpVector2 MapWindowToScreen(const ScreenLayout& layout, const fpVector2& windowPoint);

} // namespace zov
