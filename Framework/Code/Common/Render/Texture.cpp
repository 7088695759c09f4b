/*
 * Builds texture handles that share ownership of their image, covering either all of it or a given
 * region.
 */
#include "Texture.h"

#include "PhysicalTexture.h"

#include <utility>

namespace zov {

Texture::Texture(std::shared_ptr<PhysicalTexture> physical) : texture(std::move(physical))
{
    // Tests the member, since the parameter was moved from and is now null.
    if (texture != nullptr) {
        rect = fpRect(0.0f, 0.0f, texture->GetSize().x, texture->GetSize().y);
        name = const_string_range(texture->GetName());
    }
}

Texture::Texture(std::shared_ptr<PhysicalTexture> physical, const fpRect& region, const_string_range regionName)
    : texture(std::move(physical)), rect(region), name(regionName)
{
}

} // namespace zov
