#pragma once

#include "DynamicTexture.h"
#include "Texture.h"
#include "TextureSampling.h"

#include <array>
#include <cstdint>
#include <vector>

namespace zov::test {

using Rgba = std::array<float, 4>; // 0..255 per channel

inline TextureSampling Sampling(int filter)
{
    TextureSampling sampling;
    sampling.filter = filter;
    return sampling;
}

// Point sampling, so a read-back sees the texels themselves.
inline TextureSampling Nearest()
{
    return Sampling(0);
}

inline Texture MakeTexture(int width, int height, const std::vector<uint8_t>& pixels, int filter = 0)
{
    return Texture(DynamicTexture::Create(kTextureRGBA8, iVector2(width, height), Sampling(filter), 0, pixels.data()));
}

// One texel of a 2 x 2 RGBA image given row by row.
inline Rgba TexelOf(const std::vector<uint8_t>& texels, int x, int y)
{
    const uint8_t* t = &texels[static_cast<size_t>(y * 2 + x) * 4];
    return {static_cast<float>(t[0]), static_cast<float>(t[1]), static_cast<float>(t[2]), static_cast<float>(t[3])};
}

} // namespace zov::test
