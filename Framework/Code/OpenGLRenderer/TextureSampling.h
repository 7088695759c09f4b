#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

namespace zov {

// How a GL texture is sampled; texture rules supply one per file.
struct TextureSampling
{
    int32_t filter = 1;                                    // 0 nearest, 1 linear
    int32_t mipmap = 0;                                    // 0 none, 1 nearest mip level, 2 blend between levels
    int32_t wrapU = 0;                                     // 0 clamp to edge, anything else repeat
    int32_t wrapV = 0;                                     // 0 clamp to edge, anything else repeat
    float lodBias = 0.0f;                                  // 0 leaves GL's default
    float maxLod = std::numeric_limits<float>::infinity(); // +infinity leaves GL's default

    friend bool operator==(const TextureSampling&, const TextureSampling&) = default;
};

// Sets the filters and wrap modes of the texture bound to GL_TEXTURE_2D.
// Main thread, with the context current. Level-of-detail values are the
// uploader's business.
void ApplyTextureSampling(const TextureSampling& sampling);

// A hash for keyed containers: all six fields, in order.
std::size_t HashTextureSampling(const TextureSampling& sampling);

} // namespace zov
