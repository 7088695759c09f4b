#pragma once

#include <cstdint>

namespace zov {

// Pixel layouts of the images a program makes at run time (dynamic
// textures, render targets). Values 0, 1 and 6 and above are all
// 8-bit RGBA.
enum TexturePixelFormat : int32_t
{
    kTextureRGBA8 = 0,
    kTextureRGBA4444 = 2, // 16-bit pixels
    kTextureRGBA5551 = 3, // 16-bit pixels
    kTextureRGB565 = 4,   // 16-bit pixels
    kTextureIntensity8 = 5,
};

} // namespace zov
