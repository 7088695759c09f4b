/*
 * Small rectangle helpers with which the camera sources build and compare the areas to be framed.
 */
#pragma once

#include "fpRect.h"
#include "fpVector2.h"

#include <algorithm>

// Rectangle helpers private to the tactics camera's sources.
namespace zov::tactics_camera {

inline fpRect Grow(const fpRect& r, float dx, float dy)
{
    // The size grows by twice the margin because the origin moves back by one, which keeps the
    // centre in place.
    return fpRect(r.x - dx, r.y - dy, r.w + 2.0f * dx, r.h + 2.0f * dy);
}

inline fpRect Include(const fpRect& r, const fpVector2& p)
{
    return fpRect::Union(r, fpRect(p.x, p.y, 0.0f, 0.0f));
}

inline fpVector2 Centre(const fpRect& r)
{
    return fpVector2(r.x + r.w * 0.5f, r.y + r.h * 0.5f);
}

// Touching edges count as contained.
inline bool Contains(const fpRect& outer, const fpRect& inner)
{
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

} // namespace zov::tactics_camera
