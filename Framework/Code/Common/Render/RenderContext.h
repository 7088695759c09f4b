#pragma once

#include <cstdint>

namespace zov {

class IPrimitiveBatch;
class ITextureBatch;
struct ScreenLayout;

// One pass of drawing, handed by reference to every draw call. A plain value:
// draw code reads it and does not keep it. The batch pointers are owned by the
// engine and are null until the engine's view rendering points them at the
// frame's batches.
struct RenderContext
{
    int32_t screenIndex = 0;    // entry of the screen table; -1 for the pre-render pass
    int32_t stereoEye = 0;      // 0 normal, 1 left eye, 2 right eye
    float interpolation = 0.0f; // fraction of a fixed step since the last update
    float dt = 0.0f;            // scaled seconds since the previous frame
    ITextureBatch* quads = nullptr;
    IPrimitiveBatch* primitives = nullptr;

    // The screen-table entry being drawn; screenIndex must name one.
    const ScreenLayout& GetScreenLayout() const;
    bool IsLastScreen() const;
};

} // namespace zov
