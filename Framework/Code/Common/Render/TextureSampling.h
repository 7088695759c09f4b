#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

namespace zov {

// How a texture is sampled; texture rules supply one per file. The back end
// turns it into its own filter and wrap settings.
struct TextureSampling
{
    int32_t filter = 1;                                    // 0 nearest, 1 linear
    int32_t mipmap = 0;                                    // 0 none, 1 nearest mip level, 2 blend between levels
    int32_t wrapU = 0;                                     // 0 clamp to edge, anything else repeat
    int32_t wrapV = 0;                                     // 0 clamp to edge, anything else repeat
    float lodBias = 0.0f;                                  // 0 leaves the back end's default
    float maxLod = std::numeric_limits<float>::infinity(); // +infinity leaves the back end's default

    friend bool operator==(const TextureSampling&, const TextureSampling&) = default;
};

// A hash for keyed containers: all six fields, in order.
std::size_t HashTextureSampling(const TextureSampling& sampling);

// The program-wide default sampling, which every texture loaded by name after it is
// set copies: the texture's rule still chooses the filter and the wrap, the default
// the mipmaps, the level-of-detail bias and the maximum level. Starts as
// TextureSampling{}. Set at start-up; safe to read from the loading threads.
void SetDefaultTextureSampling(const TextureSampling& sampling);
TextureSampling GetDefaultTextureSampling();
// The sampling of a texture loaded under a rule's sampling: the current default with
// the rule's filter and wrap.
TextureSampling WithDefaultTextureSampling(const TextureSampling& rule);

} // namespace zov
