#pragma once

#include <string>

#include "fpRect.h"
#include "fpVector2.h"

namespace zov {

// Nine-way alignment of a box inside a rectangle. n is the side at the
// rectangle's y (its top), w the side at its x.
enum class Anchor : int
{
    Centre = 0,
    North = 1,
    NorthEast = 2,
    East = 3,
    SouthEast = 4,
    South = 5,
    SouthWest = 6,
    West = 7,
    NorthWest = 8,
};

// The top-left position that places a box of boxSize in rect at anchor;
// fpVector2::Zero for a value outside the nine anchors.
fpVector2 AlignInRect(const fpRect& rect, Anchor anchor, const fpVector2& boxSize);

// "n", "ne", "e", "se", "s", "sw", "w", "nw", compared exactly (lower case);
// anything else, "c" included, is Centre.
Anchor ParseAnchor(const std::string& text);

// Grows rect (in and out) to the given aspect ratio (width / height) so that the
// new size covers the old one, then places it at anchor within the old rectangle.
// A rectangle of zero width or height is left as it is.
void FitAspectInRect(fpRect& rect, Anchor anchor, float aspect);

} // namespace zov
