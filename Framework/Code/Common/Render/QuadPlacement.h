#pragma once

#include "fpRect.h"
#include "fpVector2.h"

#include <cstdint>

namespace zov {

// One quad of a run handed to ITextureBatch::AddQuads: the source region,
// scaled, rotated by angle (radians) about the pivot and the pivot put at
// position, at depth z: what DrawRegion places from the same values.
struct QuadPlacement
{
    fpVector2 position;
    fpVector2 scale{1.0f, 1.0f};
    fpVector2 pivot;  // point of the source, from its top-left
    float angle = 0.0f;
    float z = 0.0f;
    fpRect source;    // texture region in logical units; also the local size
    uint32_t color = 0xFFFFFFFFu; // packed premultiplied RGBA of all four vertices
    uint32_t flags = 0;           // kQuadFlip... and kQuadSnapToUnits bits
};

} // namespace zov
