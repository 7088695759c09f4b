#pragma once

#include "const_string_range.h"
#include "fpRect.h"

#include <memory>

namespace zov {

class PhysicalTexture;

// A rectangular region of one PhysicalTexture: the value every drawing call
// takes, copied freely. Empty when texture is null.
struct Texture
{
    std::shared_ptr<PhysicalTexture> texture;
    // The region in logical units; texture coordinates are rect times the
    // PhysicalTexture's texelScale.
    fpRect rect;
    // The text the region was registered under. Not owned: its owner (the
    // PhysicalTexture's name, a texture cache key) must outlive the handle.
    const_string_range name;

    Texture() = default;
    // The whole image, named by the image's own name (kept alive by texture);
    // a null pointer gives an empty handle.
    explicit Texture(std::shared_ptr<PhysicalTexture> physical);
    Texture(std::shared_ptr<PhysicalTexture> physical, const fpRect& region, const_string_range regionName);
};

} // namespace zov
