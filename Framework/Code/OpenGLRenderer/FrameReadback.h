#pragma once

#include <cstdint>

// Reading a drawn frame back to memory, for the frame capture. Main thread,
// with the GL context current.

namespace zov {

struct ScreenLayout;

// Clears colour (to transparent black) and depth of the bound draw
// framebuffer, with depth writes and all colour channels switched on.
void ClearColorAndDepth();

// The layout's viewport of the bound read framebuffer, as 32-bit pixels whose
// bytes run blue, green, red, alpha; the bottom row of the viewport first.
// out must hold viewport.w * viewport.h pixels; an empty viewport reads nothing.
void ReadViewportPixelsBGRA(const ScreenLayout& layout, uint32_t* out);

} // namespace zov
