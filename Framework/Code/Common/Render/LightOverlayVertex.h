#pragma once

#include <cstdint>

namespace zov {

// The vertex of the light overlay batch, 28 bytes: the quad batch's vertex
// plus the light-setting stamp, which reaches the shader as a_color2 in plain
// numbers 0..255. Batches put the light setting in the fourth stamp byte.
struct LightOverlayVertex
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    uint32_t color = 0; // packed premultiplied RGBA, bytes r, g, b, a in memory
    float u = 0.0f;
    float v = 0.0f;
    uint8_t lightStamp[4] = {0, 0, 0, 0};
};
static_assert(sizeof(LightOverlayVertex) == 28);

} // namespace zov
